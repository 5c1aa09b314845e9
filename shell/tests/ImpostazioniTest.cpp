/*
 * Checks that DispositiviImpostazioniApplica carries the workstation's settings into the serial
 * device names and the receipt folder, with defaults where the settings are silent. Both are
 * process-wide, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <QSettings>

#include "core/Registratori.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialPortSetup.h"
#include "shell/Impostazioni.h"
#include "tests/support/TestServer.h"

class DispositiviTest : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        SerialPortDevicesClear();
        RegistratoreCartellaBaseSet(QString());
        ProgramFolderTest::TearDown();
    }
};

TEST_F(DispositiviTest, TheWorkstationNamesTheDeviceOfAPortNumberAndTheReceiptFolder)
{
    // Without settings: the machine's port of that number, the program folder.
    DispositiviImpostazioniApplica();
    EXPECT_EQ(SerialPortName(2), "/dev/ttyS1");
    EXPECT_EQ(RegistratoreCartellaBase(), ProgramFolder());
    {
        // The block ends the QSettings object, which writes the file before it is applied again.
        QSettings s(ImpostazioniPathGet(), QSettings::IniFormat);
        s.setValue("Porte/COM2", "/dev/ttyUSB0");
        s.setValue("Porte/COMx", "/dev/nulla");
        s.setValue("Registratore/Cartella", "/srv/scontrini");
    }
    DispositiviImpostazioniApplica();
    EXPECT_EQ(SerialPortName(2), "/dev/ttyUSB0");
    // A port with no entry keeps its default, one below its number: port 3 is ttyS2. The key COMx,
    // which has no number, disturbs nothing.
    EXPECT_EQ(SerialPortName(3), "/dev/ttyS2");
    EXPECT_EQ(RegistratoreCartellaBase(), "/srv/scontrini");
}
