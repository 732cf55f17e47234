/*
 * Runs the intro once with its library calls observed, then splits the recorded timeline into six
 * phases and charges every millisecond and allocation to a kind of work. runIntro supplies the
 * events; analyse takes them, with the enclosing Mostrar event first and the others in time order.
 * phaseEnds finds the cuts between phases and stretches turns the events into adjoining spans,
 * which inside and between classify by call and by pair of calls. The time getters of PhaseReport
 * make sense once analyse has filled ms and measuredMs.
 */
#include "intro_run.h"

#include <stdexcept>

#include "Presentacion.h"

using timed_calls::Call;
using timed_calls::Event;

const char* shareName(Share share) {
    // Indexed by the enum's value, so the names must stay in the order of Share.
    static const char* const names[SHARES] = {"wait", "mask",           "fill",   "sprite",
                                              "copy", "copy to screen", "set-up", "glue"};
    return names[static_cast<int>(share)];
}

bool isPrescribedPass(Share share) {
    return share == Share::Mask || share == Share::Fill || share == Share::Sprite || share == Share::Copy ||
           share == Share::CopyToScreen;
}

// What is left after waits and set-up still holds the glue, which passesMs leaves out. With 1300
// ms measured, 1200 of wait and 10 of set-up, the drawing took 90.
double PhaseReport::drawingMs() const {
    return measuredMs - ms[static_cast<int>(Share::Wait)] - ms[static_cast<int>(Share::SetUp)];
}

double PhaseReport::passesMs() const {
    double sum = 0;
    for (int s = 0; s < SHARES; s++) {
        if (isPrescribedPass(static_cast<Share>(s))) sum += ms[s];
    }
    return sum;
}

IntroRun runIntro() {
    IntroRun run;
    const double start = nowMs();
    Presentacion presentacion;
    run.constructionMs = nowMs() - start;
    timed_calls::startRecording();
    {
        // The braces end this object's life before recorded() is read, as analyse takes the first
        // event's exit for the end of the run.
        timed_calls::Observed observed(Call::Mostrar);
        presentacion.mostrar();
    }
    run.events = timed_calls::recorded();
    return run;
}

namespace {

// The share of the time spent within an observed call; the gaps around it are judged by between.
Share inside(Call call) {
    switch (call) {
    case Call::Rest:
        return Share::Wait;
    case Call::Blit:
        return Share::Copy;
    case Call::BlitToScreen:
        return Share::CopyToScreen;
    case Call::ClearBitmap:
    case Call::Makecol:
    case Call::SetBurnBlender:
        return Share::Fill;
    case Call::SetAlphaBlender:
    case Call::Rand:
        return Share::Sprite;
    case Call::LoadSample:
    case Call::PlaySample:
    case Call::DestroySample:
    case Call::CreateBitmap:
    case Call::DestroyBitmap:
        return Share::SetUp;
    case Call::Mostrar:
        break;
    }
    return Share::Glue;
}

// The drawing that the library does inline (rectfill, draw_sprite,
// draw_trans_sprite, the mask's getpixel/putpixel) lies between two observed
// calls; the pair tells which it is.
Share between(Call before, Call after) {
    // Pairs not listed fall through to glue, so observing one more call amid the drawing splits a
    // gap and can move its time there until the new pairs are added.
    const bool toBlit = after == Call::Blit || after == Call::BlitToScreen;
    if (toBlit && before == Call::Makecol) return Share::Fill;
    if (toBlit && before == Call::SetAlphaBlender) return Share::Sprite;
    if (after == Call::BlitToScreen && (before == Call::Rand || before == Call::Rest || before == Call::PlaySample))
        return Share::Sprite;  // the slide's pieces, or the assembled logo, onto the canvas
    if (before == Call::Blit && after == Call::SetAlphaBlender) return Share::Mask;
    // The assembled logo onto the canvas before the burn-out's first fill; empty in fade-in frames.
    if (before == Call::SetBurnBlender && after == Call::Makecol) return Share::Sprite;
    if (before == Call::LoadSample && after == Call::Rest) return Share::Sprite;                 // the first logo
    if (before == Call::BlitToScreen && after == Call::ClearBitmap) return Share::CopyToScreen;  // release
    return Share::Glue;
}

// The phases end at: the first and second 2-s waits, the burn-out's last
// wait, the third 2-s wait, the fade-in's first blender, the timeline's end.
std::vector<double> phaseEnds(const std::vector<Event>& events) {
    // The number of ends found so far tells which phase the scan is in, so the order of the events
    // matters.
    std::vector<double> ends;
    const Event* lastBurnOutWait = nullptr;
    for (const Event& e : events) {
        if (e.call == Call::Rest && e.argument == 2000) {
            // At the third 2-s wait two ends go in: the burn-out's, known only now that no later
            // 20-ms wait can belong to it, then the caption's.
            if (ends.size() == 2 && lastBurnOutWait) ends.push_back(lastBurnOutWait->exit);
            ends.push_back(e.exit);
        }
        if (e.call == Call::Rest && e.argument == 20) lastBurnOutWait = &e;
        // Pushing makes the size 5, so the fade-in's later blenders add nothing.
        if (e.call == Call::SetBurnBlender && ends.size() == 4) ends.push_back(e.entry);
    }
    ends.push_back(events.front().exit);
    if (ends.size() != 6) throw std::runtime_error("the observed timeline has not six phases");
    return ends;
}

// The run as consecutive stretches of time: each observed call, and the gap before it.
struct Stretch {
    Share share;
    double start, end;
    long startCount, endCount;
};

// The spans leave no hole and no overlap, so their times add up to the whole run. For a run from 0
// to 100 with one wait from 10 to 30 they are glue 0-10, wait 10-30 and glue 30-100.
std::vector<Stretch> stretches(const std::vector<Event>& events) {
    const Event& whole = events.front();
    std::vector<Stretch> list;
    Call before = Call::Mostrar;
    double time = whole.entry;
    long count = whole.allocationsAtEntry;
    for (std::size_t i = 1; i < events.size(); i++) {
        const Event& e = events[i];
        list.push_back({between(before, e.call), time, e.entry, count, e.allocationsAtEntry});
        list.push_back({inside(e.call), e.entry, e.exit, e.allocationsAtEntry, e.allocationsAtExit});
        before = e.call;
        time = e.exit;
        count = e.allocationsAtExit;
    }
    list.push_back({Share::Glue, time, whole.exit, count, whole.allocationsAtExit});
    return list;
}

}  // namespace

IntroReport analyse(const std::vector<Event>& events) {
    if (events.empty() || events.front().call != Call::Mostrar) throw std::runtime_error("no timeline recorded");
    const std::vector<double> ends = phaseEnds(events);
    IntroReport report;
    for (const char* phaseName : {"first logo", "slide", "burn-out", "caption", "canvas", "fade-in"}) {
        report.phases.push_back(PhaseReport{phaseName});
    }
    // A time equal to an end belongs to the next phase, and the last phase takes whatever remains.
    // The reference stays valid because phases no longer grows.
    const auto phaseAt = [&](double time) -> PhaseReport& {
        std::size_t i = 0;
        while (i + 1 < ends.size() && time >= ends[i]) i++;
        return report.phases[i];
    };

    for (const Stretch& s : stretches(events)) {
        // The start alone decides: the phases end where a stretch ends, so none straddles two of
        // them.
        PhaseReport& phase = phaseAt(s.start);
        phase.ms[static_cast<int>(s.share)] += s.end - s.start;
        phase.allocations[static_cast<int>(s.share)] += static_cast<double>(s.endCount - s.startCount);
    }
    // A loop runs from the first drawing call after its phase's set-up to
    // its last frame's wait, or to the 2-s wait that follows the slide.
    std::vector<long> loopStart(report.phases.size(), -1), loopEnd(report.phases.size(), -1);
    for (std::size_t i = 1; i < events.size(); i++) {
        const Event& e = events[i];
        PhaseReport& phase = phaseAt(e.entry);
        const std::size_t p = static_cast<std::size_t>(&phase - &report.phases[0]);
        if (e.call == Call::ClearBitmap && p == 1) report.slideCalls++;
        if (e.call == Call::Rest && e.argument != 2000) {
            phase.frames++;
            phase.frameWaitMs = e.argument;
            loopEnd[p] = e.allocationsAtExit;
        } else if (e.call == Call::Rest && loopStart[p] >= 0) {
            // The slide's last call has no short wait after it; ending at the 2-s wait's entry
            // includes that call's allocations and leaves out the wait's own.
            loopEnd[p] = e.allocationsAtEntry;
        } else if (e.call != Call::Rest && inside(e.call) != Share::SetUp && loopStart[p] < 0) {
            loopStart[p] = e.allocationsAtEntry;
        }
    }
    for (std::size_t p = 0; p < report.phases.size(); p++) {
        // Must precede the overwriting of the slide's frames below: here frames still counts short
        // waits, and a phase without them has no loop to measure.
        if (report.phases[p].frames > 0) report.phases[p].loopAllocations = loopEnd[p] - loopStart[p];
    }
    report.phases[1].frames = report.slideCalls;  // the last call is not followed by a 10-ms wait

    // In milliseconds, waits alone, with drawing taken as free. A slide of 101 calls gives 10 *
    // 100 + 2000 = 3000.
    const double ideals[6] = {2000, 10.0 * (report.slideCalls - 1) + 2000, 60 * 20, 2000, 0, 128 * 10};
    report.whole.name = "whole intro";
    for (std::size_t i = 0; i < report.phases.size(); i++) {
        PhaseReport& phase = report.phases[i];
        phase.idealMs = ideals[i];
        for (int s = 0; s < SHARES; s++) {
            // Summed from the shares, not from the phase's ends, so the shares always add up to
            // the measured time.
            phase.measuredMs += phase.ms[s];
            report.whole.ms[s] += phase.ms[s];
            report.whole.allocations[s] += phase.allocations[s];
        }
        report.whole.loopAllocations += phase.loopAllocations;
        report.whole.idealMs += phase.idealMs;
        report.whole.measuredMs += phase.measuredMs;
    }
    return report;
}
