#ifndef INTRO_LIBRARY_SEAMS_H
#define INTRO_LIBRARY_SEAMS_H

#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The intro tests' observer on the seams (tests/seams): every wrapped call is
// written to a log while recording and forwarded to the real function, except
// two: rand returns the draws a test scripts, and rest records its wait
// without sleeping.
namespace seams {

// Starts a fresh log, with no hooks and no scripted draws. Objects made while recording are named in the order
// they are made: "bitmap1", "datafile1" (its objects "datafile1[0]", ...),
// "sample1"; the screen is "screen". An object freed loses its name.
void startRecording();
// Stops recording and removes the hooks and the scripted draws, which may
// read objects that are freed after it; the log stays for reading.
void stopRecording();

// Records for its lifetime: recording stops on every way out of the scope.
class Recording {
public:
    Recording() { startRecording(); }
    ~Recording() { stopRecording(); }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
};
const std::vector<std::string>& log();
// Adds a line of the test's own to the log, e.g. from a hook.
void note(const std::string& line);
// Names an object that was made before recording.
void name(const void* object, const std::string& label);
// The name the log uses for a bitmap, a datafile or a sample.
std::string nameOf(const void* object);
// The object of that name, null when none has it.
const void* objectNamed(const std::string& name);

// The slide's draw r for each call of rand, by call number from 0; rand
// returns a value whose remainder modulo 100, plus 200, is r.
void scriptDraws(std::function<int(int call)> drawForCall);
int drawsMade();
std::time_t lastSeed();

// Called by rest after logging, with the wait; may throw.
void onRest(std::function<void(unsigned int)> hook);
// Called by set_alpha_blender after logging.
void onAlphaBlender(std::function<void()> hook);

}  // namespace seams

#endif
