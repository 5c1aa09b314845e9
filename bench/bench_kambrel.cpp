// Backup and restore of a shop database of 1 GB (NEVARI_BENCH_BACKUP_MB to change it) through the
// restore tool's window, its buttons pressed as the administrator would, beside the floor of
// pg_dump and pg_restore run directly on it.
//   bench_kambrel [--benchmark_filter=...]
// The ratio is printed at the end.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "bench/BackupBenchData.h"
#include "platform/MsgBox.h"
#include "restore/Kambrel.h"
#include "restore/frmBackUpRestore.h"

namespace {

// Setup seeds the database, writes the tool's configuration and installs the message script, and
// only then can the window benchmark open the tool, fill its controls, press its buttons and judge
// the outcome from the recorded messages. The floor works on the same database and folder through
// the shared backup helpers. These values are globals because a benchmark function receives
// nothing but its state.
int gMb = 1024;
TestDatabase* gDb = nullptr;
QString gCartella;

// Searches the window's whole tree by type and object name and gives null when nothing matches;
// callers use the result directly, so the names here must follow those in the window.
template <class T>
T* Controllo(QWidget* finestra, const char* nome)
{
    return finestra->findChild<T*>(QString::fromLatin1(nome));
}

void Kambrel(benchmark::State& state)
{
    // A name of its own keeps the restore away from the seeded database, which the floor also
    // reads.
    const QString copia = gDb->name() + QStringLiteral("_k");
    // Opened once, outside the loop, so building the window is not timed.
    std::unique_ptr<kambrel::frmBackUpRestore> finestra(kambrel::KambrelMain());
    finestra->show();
    for (auto _ : state) {
        QComboBox* lista = Controllo<QComboBox>(finestra.get(), "cboDBBackupName");
        lista->setCurrentIndex(lista->findData(gDb->name()));
        Controllo<QLineEdit>(finestra.get(), "txtDBBackUpPath")->setText(gCartella);
        Controllo<QLineEdit>(finestra.get(), "txtDBBackUpFileName")->setText(QStringLiteral("KAMBREL"));
        Controllo<QPushButton>(finestra.get(), "cmdBackUp")->click();
        Controllo<QLineEdit>(finestra.get(), "txtDBRestoreFilePathName")->setText(gCartella + QStringLiteral("/KAMBREL.BAK"));
        Controllo<QComboBox>(finestra.get(), "cboDBRestoreName")->setEditText(copia);
        Controllo<QPushButton>(finestra.get(), "cmdRestore")->click();
        const QList<MsgBoxShown>& detti = MsgBoxScript::shown();
        // The backup's message comes next to last and the restore's last; the size test goes first
        // because with fewer than two messages the index would be negative.
        if (detti.size() < 2 || detti.at(detti.size() - 2).text != QLatin1String("Operazione Completata !") ||
            detti.last().text != QLatin1String("Operazione Completata Correttamente !"))
            state.SkipWithError("backup o restore non riusciti");
        // Untimed cleanup: the next round must find neither the restored copy nor old messages
        // that could pass for its own.
        state.PauseTiming();
        MsgBoxScript::clearShown();
        BackupBench::Elimina(copia);
        state.ResumeTiming();
    }
}

void Pavimento(benchmark::State& state)
{
    BackupBench::Pavimento(state, gDb->name(), gCartella);
}

}  // namespace

BENCHMARK(Kambrel)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Pavimento)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    // Read before the run starts, since both the seeding and the final report use it.
    gMb = BackupBench::Mb();
    return BenchMain(
        argc, argv,
        [](TestDatabase& db, const QString& folder) {
            gDb = &db;
            gCartella = folder;
            Connection admin(db.admin());
            BackupBench::Semina(admin, gMb);
            // The tool as installed: its configuration beside it, its log, no message shown.
            kambrel::KambrelAvvia();
            MsgBoxScript::install();
            // The password is escaped because a character such as an ampersand would break the
            // XML.
            QFile xml(kambrel::KambrelXmlPath());
            if (xml.open(QIODevice::WriteOnly))
                xml.write(QStringLiteral("<kambrel><DBServerName>%1</DBServerName><DBAdminUsername>%2</DBAdminUsername>"
                                         "<DBAdminPassword>%3</DBAdminPassword></kambrel>")
                              .arg(TestServer::server(), TestServer::adminUser(), TestServer::adminPassword().toHtmlEscaped())
                              .toUtf8());
        },
        [](const BenchRiepilogo& r) { BackupBench::Rapporto(r, gMb, "Kambrel", "Kambrel"); });
}
