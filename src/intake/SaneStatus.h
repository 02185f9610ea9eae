#pragma once

#include <QString>

// The scanner interface's description of a status code.
QString saneStatusText(int status);
