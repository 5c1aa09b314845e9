#pragma once

#include <QString>
#include <exception>

// A failure being handled: what a procedure's error handler passes to ErrorReport.
// Thrown inside a procedure and caught at its boundary; never crosses it.
struct Failure : std::exception {
    QString numero;       // error number or SQLSTATE
    QString descrizione;  // description
    QString sorgente;     // where it arose

    Failure() = default;
    Failure(QString n, QString d, QString s = QString())
        : numero(std::move(n)), descrizione(std::move(d)), sorgente(std::move(s)) {}

    const char* what() const noexcept override;

    // Wraps any exception caught at a procedure's boundary.
    static Failure from(const std::exception& e);
    static Failure unknown();

private:
    mutable QByteArray whatText_;
};
