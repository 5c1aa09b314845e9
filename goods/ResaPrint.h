#pragma once

#include <memory>

class QWidget;
class ReportEngine;

// The print of a returns note: its rows in row-number order (those with nothing supplied before
// only when shown, qtaRecZero), into a preview titled "Conferma Resa" that the window keeps
// through its engine variable. A print that fails says why.
void BollaResaStampa(int IDBolla, bool qtaRecZero, std::unique_ptr<ReportEngine>& engine, QWidget* owner = nullptr);
