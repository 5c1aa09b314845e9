#pragma once

#include <QString>

// One page of the first-run wizard.
struct CStartUpStep {
    QString Title;
    QString Description;
    bool Passed = false;
};
