#pragma once

#include <QString>

// The program's version, as the build gives it ("1.0.0").
QString VersioneGet();
