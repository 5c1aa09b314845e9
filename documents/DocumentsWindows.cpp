/*
 * Fills the window registry with pairs of a name and a factory for the documents' windows. No
 * window is built during registration itself: a factory creates one with new when it is called and
 * hands back the bare pointer. Registration therefore has to run before any code asks the registry
 * for one of these names.
 */
#include "documents/DocumentsWindows.h"

#include "core/WindowRegistry.h"
#include "documents/frmAliquotaIVA.h"
#include "documents/frmAliquoteIVA.h"
#include "documents/frmDocumento.h"
#include "documents/frmDocumenti.h"
#include "documents/frmDocumentoNuovo.h"
#include "documents/frmDocumentoPagamento.h"
#include "documents/frmEstrattoContoContabileCliente.h"
#include "documents/frmFattureDifferite.h"
#include "documents/frmDocumentoRiga.h"
#include "documents/FrmDocumentoNote.h"
#include "documents/frmDocumentoCopiaRighe.h"
#include "documents/frmNumerazioneDocumenti.h"
#include "documents/frmNumerazioneDocumento.h"
#include "documents/frmTipiPagamento.h"
#include "documents/frmTipoPagamento.h"

void DocumentsWindowsRegister()
{
    // The text key is separate from the class name that follows it, and the compiler does not
    // check that they agree, so a renamed class needs its key looked at too. The factories capture
    // nothing and pass no parent.
    WindowRegistry::add(QStringLiteral("frmNumerazioneDocumenti"), [] { return new frmNumerazioneDocumenti; });
    WindowRegistry::add(QStringLiteral("frmNumerazioneDocumento"), [] { return new frmNumerazioneDocumento; });
    WindowRegistry::add(QStringLiteral("frmTipiPagamento"), [] { return new frmTipiPagamento; });
    WindowRegistry::add(QStringLiteral("frmTipoPagamento"), [] { return new frmTipoPagamento; });
    WindowRegistry::add(QStringLiteral("frmAliquoteIVA"), [] { return new frmAliquoteIVA; });
    WindowRegistry::add(QStringLiteral("frmAliquotaIVA"), [] { return new frmAliquotaIVA; });
    WindowRegistry::add(QStringLiteral("frmDocumentoPagamento"), [] { return new frmDocumentoPagamento; });
    WindowRegistry::add(QStringLiteral("frmDocumentoRiga"), [] { return new frmDocumentoRiga; });
    WindowRegistry::add(QStringLiteral("frmDocumenti"), [] { return new frmDocumenti; });
    WindowRegistry::add(QStringLiteral("frmDocumentoNuovo"), [] { return new frmDocumentoNuovo; });
    WindowRegistry::add(QStringLiteral("frmDocumento"), [] { return new frmDocumento; });
    // This key starts with a capital F, like the class and the object name its constructor sets,
    // unlike the other keys here.
    WindowRegistry::add(QStringLiteral("FrmDocumentoNote"), [] { return new FrmDocumentoNote; });
    WindowRegistry::add(QStringLiteral("frmDocumentoCopiaRighe"), [] { return new frmDocumentoCopiaRighe; });
    WindowRegistry::add(QStringLiteral("frmFattureDifferite"), [] { return new frmFattureDifferite; });
    WindowRegistry::add(QStringLiteral("frmEstrattoContoContabileCliente"), [] { return new frmEstrattoContoContabileCliente; });
}
