// Every phase of the intro as the viewer sees it, checked on screenshots of one
// run of the real binary, against pictures that the library draws here from the
// game's own datafile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>

#include "file_growth.h"
#include "game_run.h"
#include "intro_phases.h"
#include "recorded_sound.h"

using namespace std::chrono_literals;

namespace {

// What the program waits before its next picture.
const auto PHASE_WAIT = 2000ms;
// How much later than drawn a picture may reach the X server, beyond what the
// screenshots' timing already allows for.
const auto DISPLAY_LATENCY = 250ms;
// A title pixel shows once its weight, brightness value minus level, lifts one of
// its components above 0 on black. Between two pixels whose brightness values are
// this far apart that comes for the brighter one first, whatever their colours:
// its weight is then at least 20 and its brightest component at least 14.
const int BRIGHTNESS_MARGIN = 19;
// The mixer's output for a whole sound may differ from the file's length by a few frames.
const double SOUND_LENGTH_TOLERANCE = 0.02;

using Millis = std::chrono::duration<double, std::milli>;

// One run of the intro up to the prompt, ended with Escape, for all the checks.
struct IntroRun {
    IntroPictures intro{VELMORANDIA_RUN_DIR};
    XServer server;
    GameRun game{server, {"", nullptr, {}, false}};
    ScreenRecording recording{server, INTRO_CAPTURE_INTERVAL};
    FileGrowth sound{game.soundPath(), recorded_sound::POLL_INTERVAL};
    IntroPhases phases;
    bool promptShown = false;
    ExitStatus exit;

    IntroRun() {
        game.start();
        const auto deadline = std::chrono::steady_clock::now() + INTRO_TIMEOUT;
        while (!(promptShown = showsPrompt(recording.latest(), intro)) && game.process().running() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(100ms);
        server.holdKey("Escape");
        exit = game.wait(30s);
        recording.stop();
        sound.stop();
        phases = IntroPhases::find(recording, intro);
    }
};

class Intro : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run_ = std::make_unique<IntroRun>(); }
    static void TearDownTestSuite() { run_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(run_->promptShown) << "the intro never reached the prompt; " << describe(run_->exit)
                                       << "\nstandard output:\n"
                                       << run_->game.standardOutput() << "\nstandard error:\n"
                                       << run_->game.standardError();
    }

    static const IntroPictures& intro() { return run_->intro; }
    static const ScreenRecording& recording() { return run_->recording; }
    static const IntroPhases& phases() { return run_->phases; }

    // The longest that frame |index| can have stood on screen before the next one.
    static Millis longestShown(size_t index) {
        return recording().appeared(index + 1).by - recording().appeared(index).after;
    }

    static std::unique_ptr<IntroRun> run_;
};

std::unique_ptr<IntroRun> Intro::run_;

bool insideAny(const std::vector<Area>& areas, int x, int y) {
    return std::any_of(areas.begin(), areas.end(), [&](const Area& a) { return a.contains(x, y); });
}

// The first pixel outside |skipped| where |test| holds for the two screens' colours,
// as text for a message; empty when none.
template <typename Test>
std::string firstPixelWhere(const Image& now, const Image& before, const std::vector<Area>& skipped, Test test) {
    for (int y = 0; y < now.height(); y++)
        for (int x = 0; x < now.width(); x++)
            if (!insideAny(skipped, x, y) && test(now.at(x, y), before.at(x, y)))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

std::string differenceOutside(const Image& now, const Image& before, const std::vector<Area>& skipped) {
    return firstPixelWhere(now, before, skipped, [](Rgb n, Rgb b) { return n != b; });
}

std::string brighterOutside(const Image& now, const Image& before, const std::vector<Area>& skipped) {
    return firstPixelWhere(now, before, skipped, [](Rgb n, Rgb b) { return n.r > b.r || n.g > b.g || n.b > b.b; });
}

// Whether the piece's pixels that are not in the mask colour stand on the screen
// with the piece's left edge at canvas column |x|, as far as the canvas holds them
// and no pixel of |cover|, drawn over it at column |coverX|, hides them.
bool piecePlaced(const Image& screen, const IntroPictures& intro, const Image& piece, int x,
                 const Image& cover = Image(), int coverX = 0) {
    const Area canvas = intro.canvas();
    const auto covered = [&](int cx, int cy) {
        const int px = cx - coverX;
        return px >= 0 && px < cover.width() && cy < cover.height() && !isMaskColour(cover.at(px, cy));
    };
    for (int py = 0; py < piece.height() && py < canvas.h; py++)
        for (int px = 0; px < piece.width(); px++) {
            const int cx = x + px;
            if (cx < 0 || cx >= canvas.w || isMaskColour(piece.at(px, py)) || covered(cx, py)) continue;
            if (screen.at(canvas.x + cx, canvas.y + py) != piece.at(px, py)) return false;
        }
    return true;
}

struct PiecePositions {
    int left, right;
};

// The piece positions that make the screen's canvas rectangle exactly, if any.
std::optional<PiecePositions> slidePositions(const Image& screen, const IntroPictures& intro) {
    const Area canvas = intro.canvas();
    for (int right = std::min(intro.rightStart, intro.rightTarget);
         right <= std::max(intro.rightStart, intro.rightTarget); right++) {
        if (!piecePlaced(screen, intro, intro.rightPiece, right)) continue;
        for (int left = 0; left <= std::max(intro.leftStart, 0); left++)
            if (piecePlaced(screen, intro, intro.leftPiece, left, intro.rightPiece, right) &&
                screen.contains(intro.slideCanvas(left, right), canvas.x, canvas.y))
                return PiecePositions{left, right};
    }
    return std::nullopt;
}

TEST_F(Intro, FirstLogoStandsAloneAtItsPlaceForTwoSeconds) {
    ASSERT_TRUE(phases().firstLogo) << "the screen never showed the first logo alone, on black, at (" << intro().emblemX
                                    << ", " << intro().posY << ")";
    EXPECT_GE(longestShown(*phases().firstLogo), PHASE_WAIT - DISPLAY_LATENCY);
}

TEST_F(Intro, SlideShowsThePiecesOnBlackInsideTheCanvasOnly) {
    ASSERT_TRUE(phases().firstLogo && phases().assembled);
    const size_t first = *phases().firstLogo + 1;
    const size_t end = *phases().assembled;
    ASSERT_LT(first, end) << "no frame of the slide was caught";

    PiecePositions last{intro().leftStart, intro().rightStart};
    for (size_t i = first; i < end; i++) {
        SCOPED_TRACE("slide frame " + std::to_string(i - first));
        const Image screen = recording().frame(i);
        EXPECT_EQ("", differenceOutside(screen, intro().firstLogoScreen, {intro().canvas()}))
            << "the screen changed outside the canvas rectangle";
        const std::optional<PiecePositions> pieces = slidePositions(screen, intro());
        ASSERT_TRUE(pieces) << "the canvas rectangle is not the two pieces on black";
        EXPECT_LE(pieces->left, last.left) << "the left piece moved back";
        EXPECT_GE(pieces->right, last.right) << "the right piece moved back";
        last = *pieces;
    }
}

TEST_F(Intro, AssembledLogoStandsAtItsPlaceForTwoSecondsAfterTheSlide) {
    ASSERT_TRUE(phases().firstLogo);
    ASSERT_TRUE(phases().assembled) << "after the first logo the screen never showed the assembled logo at ("
                                    << intro().posX << ", " << intro().posY << ") and nothing else changed";
    EXPECT_GE(longestShown(*phases().assembled), PHASE_WAIT - DISPLAY_LATENCY);
}

TEST_F(Intro, BurnOutDarkensTheLogoInPlaceFrameByFrame) {
    ASSERT_TRUE(phases().assembled && phases().caption);
    const size_t end = *phases().caption;
    ASSERT_LT(*phases().assembled + 2, end)
        << "fewer than two frames of the burn-out were caught: no gradual darkening";

    Image before = recording().frame(*phases().assembled);
    for (size_t i = *phases().assembled + 1; i < end; i++) {
        SCOPED_TRACE("burn-out frame " + std::to_string(i - *phases().assembled));
        const Image screen = recording().frame(i);
        EXPECT_EQ("", differenceOutside(screen, before, {intro().canvas()})) << "changed outside the canvas rectangle";
        EXPECT_EQ("", brighterOutside(screen, before, {})) << "a pixel grew brighter";
        before = screen;
    }
}

TEST_F(Intro, CaptionStandsAloneAtTheMiddleForTwoSeconds) {
    ASSERT_TRUE(phases().assembled);
    ASSERT_TRUE(phases().caption) << "after the burn-out the screen never showed \"Presenta...\" white on black, "
                                     "centred on x = 512 with its top at y = 384";
    const size_t caption = *phases().caption;
    const Image screen = recording().frame(caption);
    const Image before = recording().frame(caption - 1);
    EXPECT_EQ("", differenceOutside(screen, before, {intro().canvas(), intro().captionBox()}))
        << "the caption came with other changes";
    EXPECT_EQ("", brighterOutside(screen, before, {intro().captionBox()}))
        << "beside the caption only the burn-out may go on darkening";
    EXPECT_GE(longestShown(caption), PHASE_WAIT - DISPLAY_LATENCY);
}

TEST_F(Intro, FadeInShowsTheTitlesBrightestPixelsFirst) {
    ASSERT_TRUE(phases().caption && phases().prompt);
    const size_t first = *phases().caption + 1;
    const size_t end = *phases().prompt;
    ASSERT_LT(first + 1, end) << "fewer than two frames of the fade-in were caught";

    const Image& title = intro().title;
    const Area area = intro().titleArea();
    // The caption darkens behind the title: only the pixels around it start from black.
    const auto watched = [&](int x, int y) {
        const int sx = area.x + x;
        const int sy = area.y + y;
        return IntroPictures::screen().contains(sx, sy) &&
               !insideAny({intro().captionBox(), intro().promptBox()}, sx, sy);
    };
    const Image captionScreen = recording().frame(*phases().caption);

    // For each watched title pixel, the first fade-in frame that shows it; the
    // prompt's frame holds the last level when its frame was not caught alone.
    std::vector<size_t> shown(static_cast<size_t>(title.width()) * title.height(), SIZE_MAX);
    for (size_t i = first; i <= end; i++) {
        SCOPED_TRACE("fade-in frame " + std::to_string(i - first));
        const Image screen = recording().frame(i);
        EXPECT_EQ("", differenceOutside(screen, captionScreen, {area, intro().promptBox()}))
            << "changed outside the title's area";
        for (int y = 0; y < title.height(); y++)
            for (int x = 0; x < title.width(); x++) {
                size_t& at = shown[static_cast<size_t>(y) * title.width() + x];
                if (watched(x, y) && at == SIZE_MAX && !isBlack(screen.at(area.x + x, area.y + y))) at = i - first;
            }
    }
    size_t firstShown = SIZE_MAX;
    size_t lastShown = 0;
    for (size_t at : shown)
        if (at != SIZE_MAX) {
            firstShown = std::min(firstShown, at);
            lastShown = std::max(lastShown, at);
        }
    ASSERT_NE(SIZE_MAX, firstShown) << "the title never showed";
    EXPECT_LT(firstShown, lastShown) << "the title showed all at once";

    // Per brightness value, the earliest and the latest frame that first showed such a pixel.
    const int values = brightnessValue({255, 255, 255}) + 1;
    std::vector<size_t> earliest(values, SIZE_MAX);
    std::vector<size_t> latest(values, 0);
    for (int y = 0; y < title.height(); y++)
        for (int x = 0; x < title.width(); x++) {
            if (!watched(x, y)) continue;
            const size_t at = shown[static_cast<size_t>(y) * title.width() + x];
            const int value = brightnessValue(title.at(x, y));
            earliest[value] = std::min(earliest[value], at);
            latest[value] = std::max(latest[value], at);
        }
    size_t earliestDimmer = SIZE_MAX;
    for (int value = BRIGHTNESS_MARGIN; value < values; value++) {
        earliestDimmer = std::min(earliestDimmer, earliest[value - BRIGHTNESS_MARGIN]);
        if (latest[value] > earliestDimmer)
            ADD_FAILURE() << "a title pixel of brightness value " << value << " showed "
                          << (latest[value] == SIZE_MAX ? "never" : "in fade-in frame " + std::to_string(latest[value]))
                          << ", later than one " << BRIGHTNESS_MARGIN << " or more below it, in frame "
                          << earliestDimmer;
    }
}

TEST_F(Intro, FinalFrameShowsTheTitleCentredUnderThePrompt) {
    ASSERT_TRUE(phases().caption);
    ASSERT_TRUE(phases().prompt) << "after the fade-in the screen never showed \"- Pulsa Escape para Salir -\"";
    const Image screen = recording().frame(*phases().prompt);
    EXPECT_EQ(
        "", differenceOutside(screen, recording().frame(*phases().caption), {intro().titleArea(), intro().promptBox()}))
        << "changed outside the title's area and the prompt since the caption";

    const auto [opaque, wrong] = fullColourTitle(screen, intro());
    ASSERT_GT(opaque, 0) << "the title has no pixel bright enough to end in full colour";
    EXPECT_EQ(0, wrong) << "of " << opaque
                        << " title pixels that end in full colour, not where the centred title has them";
}

TEST_F(Intro, SoundStartsAfterTheFirstLogoWithTheSlideAndPlaysOnce) {
    ASSERT_TRUE(phases().firstLogo && phases().assembled && phases().prompt);
    const std::optional<Audible> sample = allegro_pictures::audibleSample(run_->game.path("inicio.wav"));
    ASSERT_TRUE(sample) << "inicio.wav is silent";
    const std::optional<Audible> played = recorded_sound::audible(run_->game.soundPath());
    ASSERT_TRUE(played) << "nothing was played";
    const std::optional<TimeWindow> start = run_->sound.written(recorded_sound::byteAt(played->begin));
    ASSERT_TRUE(start);

    const TimeWindow logo = recording().appeared(*phases().firstLogo);
    EXPECT_GE(Millis(start->by - logo.after), PHASE_WAIT - DISPLAY_LATENCY)
        << "the sound started during the first logo";
    // Heard before the burn-out, or as much later as the sound file begins with silence.
    const TimeWindow burnOut = recording().appeared(*phases().assembled + 1);
    EXPECT_LE(start->after, burnOut.by + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double>(sample->begin)))
        << "the sound started after the slide";

    EXPECT_LE(played->seconds(), sample->seconds() + SOUND_LENGTH_TOLERANCE) << "it played more than once";
    if (played->seconds() < sample->seconds() - SOUND_LENGTH_TOLERANCE) {
        // Cut short only because the intro ended and released it.
        const std::optional<TimeWindow> stop = run_->sound.written(recorded_sound::byteAt(played->end) - 1);
        ASSERT_TRUE(stop);
        EXPECT_GE(stop->by, recording().appeared(*phases().prompt - 1).after) << "it stopped before the intro ended";
    }
}

}  // namespace
