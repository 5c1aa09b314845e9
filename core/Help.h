#pragma once

#include <QString>

class QWidget;

// The help pages in the program folder's HELP folder, indexed by HELP/summary.xml, and the
// change history HISTORY.TXT.

QString HelpPathGet();
QString HelpMainPathGet();
QString HistoryPathGet();

// The page of a topic relative to the HELP folder ("capitolo/finestre/frmLogin.htm"), or an
// empty text when the topic is not in the index or the index cannot be read.
QString HelpTopicFilePathGet(int topic);

// Opens the page of a topic (0: the main page) with the desktop's program for it; a window
// without a topic (a negative number) opens nothing. False when the page cannot be opened,
// after an error line; motivo then says why, in words for the user.
bool HelpTopic(int topic, QString* motivo = nullptr);
bool HistoryShow(QString* motivo = nullptr);
// HelpTopic, telling the user in a message why the page did not open.
void HelpTopicMostra(int topic);

// Opens a local file with the desktop's program for it, only when the file exists inside the
// given folder. False (after an error line under the procedure's name, motivo saying why)
// otherwise.
bool FileLocaleApri(const QString& path, const QString& cartella, const QString& procedura, QString* motivo = nullptr);

// The window's help context number, kept in its "HelpContextID" property (0 when not set).
void HelpContextSet(QWidget* window, int topic);
int HelpContextGet(const QWidget* window);

// F1 in any window of the program opens that window's help topic. Installed once, on the
// application object.
void HelpF1Install();
