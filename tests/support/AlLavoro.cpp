/*
 * Sets up a running shop on the test database and undoes it before that database goes.
 */
#include "tests/support/AlLavoro.h"

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "platform/Clock.h"

void AlLavoroTest::SetUp()
{
    DbTest::SetUp();
    Clock::set([this] { return adesso; });
    auto utente = std::make_shared<CUser>();
    utente->Initialize(1);
    gApp->User = utente;
    admin = std::make_unique<Connection>(db->admin());
}

void AlLavoroTest::TearDown()
{
    admin.reset();
    WindowRegistry::clear();
    // The clock function captures this, so it must not outlive the fixture.
    Clock::set({});
    DbTest::TearDown();
}
