#pragma once
// The INI exchange form of a note: sections of Key=Value lines, numbers with a point
// and dates as yyyy-mm-ddThh:nn:ss whatever the workstation's settings, UTF-8 kept, line
// breaks and backslashes inside a value escaped (\n, \r, \\) so that a value never adds
// an entry. A code the model does not know is refused naming its key.
#include <string>

#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/nfe/fscNFe.h"

namespace fiscal {

// Sections written: infNFe, Identificacao with NFRef, Emitente, Avulsa (when issued by
// a tax office), Destinatario, Retirada and Entrega (when they have a document), per
// item Produto with its NVE, Rastro, DI and LADI, detExport, impostoDevol, Veiculo,
// Medicamento, Arma, Combustivel (with origComb, CIDE, encerrante, ICMSComb, ICMSInter
// and ICMSCons) and its tax sections (three-digit numbers), Total, ISSQNtot, retTrib,
// Transportador, autXML01..., Reboque, Volume and Lacre, Fatura and Duplicata, pag (with the
// last), infIntermed, DadosAdicionais with InfAdic, ObsFisco and procRef, Exporta (when
// a place of shipment or exit is set), Compra (when a commitment note is set), cana with
// forDia and deduc, infRespTec, and the authorisation protocol procNFe (written only).
std::string GerarNFeIni(const TNFe& nfe);
// Fills the model from the same sections (names compare without case); raises
// ERUDaNFeException naming the key of a value that cannot be read.
void LerNFeIni(const std::string& texto, TNFe& nfe);

// Replaces the batch by the events of an INI text, or of the INI file of that name:
// sections EVENTO001, EVENTO002... while their chNFe is present (idLote from EVENTO or
// CCE; one DEST section for every EPEC; autXML01... for an interested party). With
// `cartaCorrecao` every event is a correction letter. A value that cannot be read or an
// unknown code is refused naming its key.
bool LerEventoIni(const std::string& ini, TEventoNFe& lote, bool cartaCorrecao = false);

}  // namespace fiscal
