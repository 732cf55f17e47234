#ifndef HARNESS_DESKTOP_PER_CASE_H
#define HARNESS_DESKTOP_PER_CASE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A fixture whose rows share one desktop a case: made from the case (which has a |name|) at the
// case's first row, dropped at another case's first row or at the suite's end. Starting a window
// manager costs more than most rows do, and each ctest runs one case's rows in turn.
template <typename Desktop, typename Case>
class DesktopPerCase : public testing::TestWithParam<Case> {
protected:
    static void TearDownTestSuite() { desktop_.reset(); }
    void SetUp() override {
        const Case& c = this->GetParam();
        if (!desktop_ || current_ != c.name) {
            desktop_.reset();
            desktop_ = std::make_unique<Desktop>(c);
            current_ = c.name;
        }
    }

    Desktop& desktop() const { return *desktop_; }

private:
    static inline std::unique_ptr<Desktop> desktop_;
    static inline std::string current_;
};

#endif
