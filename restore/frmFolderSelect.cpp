/*
 * Lets the user pick one folder in a tree fed by a file system model. The tree's current index is
 * the only record of the choice: CartellaSet moves it, Cartella turns it into a path, and Ok
 * closes the dialog only when that path is not empty. The caller reads Cartella after exec returns
 * Accepted.
 */
#include "restore/frmFolderSelect.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/Procedura.h"

namespace kambrel {

frmFolderSelect::frmFolderSelect(const QString& start, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFolderSelect"));
    setWindowTitle(QStringLiteral("Seleziona Cartella"));
    setMinimumSize(480, 400);
    mModello = new QFileSystemModel(this);
    // Folders only, without the "." and ".." entries; files never appear.
    mModello->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    mModello->setRootPath(QDir::rootPath());
    Folders = new QTreeView(this);
    Folders->setObjectName(QStringLiteral("Folders"));
    Folders->setModel(mModello);
    Folders->setHeaderHidden(true);
    // Column 0 holds the name; the model's others, such as size and date, are hidden.
    for (int c = 1; c < mModello->columnCount(); ++c)
        Folders->hideColumn(c);
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdEsci = new QPushButton(QStringLiteral("&Esci"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));

    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(cmdOk);
    bottoni->addWidget(cmdEsci);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Folders);
    l->addLayout(bottoni);

    connect(cmdOk, &QPushButton::clicked, this, &frmFolderSelect::cmdOk_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last, as it needs both the model and the view in place.
    CartellaSet(start.isEmpty() ? QDir::homePath() : start);
}

QString frmFolderSelect::Cartella() const
{
    const QModelIndex i = Folders->currentIndex();
    return i.isValid() ? mModello->filePath(i) : QString();
}

void frmFolderSelect::CartellaSet(const QString& path)
{
    const QModelIndex i = mModello->index(path);
    // A path the model does not know, such as a deleted folder, leaves the current one unchanged.
    if (!i.isValid())
        return;
    Folders->setCurrentIndex(i);
    Folders->scrollTo(i);
}

void frmFolderSelect::cmdOk_Click()
{
    Procedura("cmdOk_Click", [&] {
        // Without a folder chosen there is nothing to write back.
        if (!Cartella().isEmpty())
            accept();
    });
}

}  // namespace kambrel
