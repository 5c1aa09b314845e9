// Heavy headers used almost everywhere, compiled once.
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <QtSql>
#include <memory>
#include <optional>
#include <string>
#include <vector>
