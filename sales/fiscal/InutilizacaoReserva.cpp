/*
 * Voids with the tax authority the note number reserved for a sale, then archives the proof and
 * closes the reservation. The order matters: the user confirms and justifies, the sale is locked,
 * the certificate and settings are loaded, and the authority is asked whether the number was
 * already used, because a used number must not be voided. The database is written only after the
 * authority has answered, in one transaction.
 */
#include "sales/fiscal/InutilizacaoReserva.h"

#include <optional>

#include "fiscal/base/fscUtil.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"
#include "sales/fiscal/BloqueioVenda.h"
#include "sales/fiscal/EmissaoNota.h"

namespace vendas::fiscal {

using namespace ::fiscal;

namespace {

constexpr const char* kTitulo = "Mensagem do sistema";

// Returns nothing, which is why refusals below are written with a comma: the box is shown, then
// false is returned.
void aviso(const std::string& texto, ui::Icon icone = ui::Icon::Exclamation) { ui::showMessage(texto, icone, kTitulo); }

}  // namespace

// Zero means that the sale has no reserved number for this model.
int NumeroReservadoVenda(db::Connection& c, int modelo, const std::string& documento, const std::string& numero) {
  auto r = c.query("SELECT Numero FROM tnotareservada WHERE Modelo = :pM AND DocOrigem = :pD AND NumOrigem = :pN",
                   {{"pM", std::to_string(modelo)}, {"pD", documento}, {"pN", numero}});
  return r.empty() ? 0 : static_cast<int>(r[0]["Numero"].asInt());
}

// Returns true only when the number is voided and the record committed. A false may still follow a
// successful voiding whose record failed, and the message then says so.
bool InutilizaNumeroReservado(db::Connection& c, TRUDaNFe& nfe, const PedidoInutilizacaoReserva& p) {
  const bool nfce = p.modelo == 65;
  const std::string nome = nfce ? "NFC-e" : "NF-e";
  if (!VendaLivre(c, p.numero)) return false;
  auto reserva = c.query(
      "SELECT Numero, CodigoNumerico, DataEmissao FROM tnotareservada WHERE Modelo = :pM AND DocOrigem = :pD AND "
      "NumOrigem = :pN",
      {{"pM", std::to_string(p.modelo)}, {"pD", p.documento}, {"pN", p.numero}});
  if (reserva.empty()) return aviso("Esta venda não tem numero de " + nome + " reservado."), false;
  const int nNF = static_cast<int>(reserva[0]["Numero"].asInt());
  if (!ui::confirm("Voce tem certeza que deseja inutilizar o numero " + std::to_string(nNF) + " da " + nome +
                       " reservado para esta venda?",
                   kTitulo))
    return false;
  // A cancelled box and one with only spaces both end as an empty text, which leaves without a
  // message.
  const std::string justificativa =
      rtl::Trim(ui::inputBox("WebServices Inutilização ", "Justificativa").value_or(""));
  if (justificativa.empty()) return false;
  if (justificativa.size() < 15) return aviso("A justificativa deve ter no minimo 15 caracteres."), false;

  // No other workstation issues the sale's note while its number is voided.
  BloqueioVenda trava(c, p.numero);
  // The lock is held by the local object until the function returns, so it covers the query, the
  // voiding and the record.
  if (!trava.tomado()) return aviso("Esta venda esta sendo alterada por outro usuario."), false;
  try {
    if (p.configuraCertificado) p.configuraCertificado(nfe);
  } catch (const std::exception& e) {
    // An exception with an empty text ends the operation without a box.
    if (*e.what()) aviso(e.what(), ui::Icon::Error);
    return false;
  }
  auto cfg = c.query(std::string("SELECT Ambiente, Emissao FROM ") + (nfce ? "tnfce" : "tnfe") +
                     " ORDER BY Controle LIMIT 1");
  auto emp = c.query("SELECT CNPJ FROM tempresa ORDER BY Controle LIMIT 1");
  if (cfg.empty() || emp.empty()) return aviso("A configuração da " + nome + " não foi localizada.", ui::Icon::Error), false;
  auto& conf = nfe.Configuracoes();
  nfe.NotasFiscais.Clear();
  conf.Geral().setModeloDF(nfce ? moNFCe : moNFe);
  conf.Geral().VersaoDF = ve400;
  // Any value other than PRODUCAO selects the test environment.
  conf.WebServices().Ambiente = cfg[0]["Ambiente"].asString() == "PRODUCAO" ? taProducao : taHomologacao;
  const std::string cnpj = lib::RemoveMascara(emp[0]["CNPJ"].asString());

  // The note the reservation was drawn for may have reached the authority with its answer
  // lost: such a number is the sale's note, to be recorded by issuing it again.
  bool altera = false;
  TfscTipoEmissao forma = FormaEmissaoNota(p.modelo, cfg[0]["Emissao"].asString(), conf.WebServices().UFCodigo(), altera);
  // When FormaEmissaoNota reports no change, the form already set in the component is the one to
  // use in the key.
  if (!altera) forma = conf.Geral().FormaEmissao;
  // The key has to be rebuilt from the values stored with the reservation: the issue date, numeric
  // code and emission form are part of it, and a difference in one of them would ask about another
  // note. The series is fixed at 1, as in the voiding request below.
  const std::string chave =
      GerarChaveAcesso(conf.WebServices().UFCodigo(), rtl::parseIsoDateTime(reserva[0]["DataEmissao"].asString()), cnpj,
                       1, nNF, static_cast<int>(rtl::StrToInt64Def(TipoEmissaoToStr(forma), 1)),
                       reserva[0]["CodigoNumerico"].asInt(), p.modelo);
  // The authority answers on a worker thread, under the wait screen, while the screen
  // keeps repainting; the records are written here, on this thread's connection.
  auto& consulta = nfe.WebServices().Consulta;
  // The failure is kept and shown after the block, once the wait box is gone.
  std::optional<std::string> falhaConsulta;
  {
    auto espera = ui::openWait("Consultando " + nome + " junto a SEFAZ aguarde...");
    try {
      ui::EmSegundoPlano([&nfe, &chave] { nfe.Consultar(chave); });
    } catch (const std::exception& e) {
      falhaConsulta = e.what();
    }
  }
  // Without an answer it is unknown whether the number was used, so nothing is voided and the
  // reservation stays for another attempt.
  if (falhaConsulta) {
    ui::showMessage("Ação: Tentativa de consulta de " + nome + " Venda.\r\rErro Excessão: " + *falhaConsulta +
                        "\r\rErro Motivo Retorno: " + consulta.xMotivo + "\r\rCodigo do Status: " +
                        std::to_string(consulta.cStat) + "\r\r" + ui::kFiscalSolution,
                    ui::Icon::Error, kTitulo);
    return false;
  }
  // Only an authorised or cancelled note stops the voiding; with another status the number is
  // taken as free to void.
  if (TRUDaNFe::CstatProcessado(consulta.cStat) || TRUDaNFe::CstatCancelada(consulta.cStat)) {
    aviso("A " + nome + " numero " + std::to_string(nNF) +
              " desta venda já está autorizada na SEFAZ e não pode ser inutilizada; emita a " + nome +
              " novamente para registrá-la nesta venda.",
          ui::Icon::Error);
    return false;
  }

  auto& inut = nfe.WebServices().Inutilizacao;
  std::string xml;
  std::optional<std::string> falha;
  {
    auto espera = ui::openWait("Inutilizando numeração aguarde...");
    try {
      // First and last number are the same, so the range holds just the reserved number. The year
      // comes from the caller's p.hoje, which also dates the archive row.
      ui::EmSegundoPlano([&] { nfe.WebServices().Inutiliza(cnpj, justificativa, p.hoje.year, p.modelo, 1, nNF, nNF); });
    } catch (const std::exception& e) {
      falha = e.what();
    }
  }
  if (!falha) {
    xml = inut.XML_ProcInutNFe;
  } else {
    // A number voided already (an earlier attempt whose record failed) is recorded now.
    if (inut.Retorno.cStat == 563 && inut.Retorno.nNFIni == 0) {
      // This path has no XML_ProcInutNFe from a successful call, so the authority's answer itself
      // is archived as the proof.
      xml = inut.Retorno.XML;
    } else {
      ui::showMessage("Ação: Tentativa de inutilização da numeração de " + nome + ".\r\rErro Excessão: " + *falha +
                          "\r\rErro Motivo Retorno: " + inut.xMotivo + "\r\rCodigo do Status: " +
                          std::to_string(inut.cStat) + "\r\r" + ui::kFiscalSolution,
                      ui::Icon::Error, kTitulo);
      return false;
    }
  }

  const std::string n = std::to_string(nNF);
  try {
    db::Transaction t(c);
    // These rows are filed under 'INU' with the voided number as origin, not the sale's. For
    // number 57 the justification gains " [Inutilizado de 57 até 57]" and the whole is cut at 255
    // bytes, so a long text can lose that ending.
    c.execute("INSERT INTO tarquivofiscalcanc (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, "
              "Justificativa, Data) VALUES ('INU', :pNumOrigem, :pDocFiscal, :pNumFiscal, :pArquivo, :pJust, :pData)",
              {{"pNumOrigem", lib::CompletaZeros6(n)},
               {"pDocFiscal", std::string(nfce ? "NFC-E" : "NF-E")},
               {"pNumFiscal", lib::CompletaZeros9(n)},
               {"pArquivo", xml},
               {"pJust", (justificativa + " [Inutilizado de " + n + " até " + n + "]").substr(0, 255)},
               {"pData", rtl::toIsoText(p.hoje)}});
    // Closed in the same transaction as the archive row, so the reservation cannot disappear while
    // its proof fails to be stored.
    EncerraReservaNota(c, p.modelo, p.documento, p.numero, nNF);
    t.commit();
  } catch (const std::exception& e) {
    // The authority has already voided the number at this point, but the uncommitted reservation
    // remains, so the user can run the operation again and reach the already-voided case above.
    aviso("Ação: Tentativa de armazenar XML inutilização da numeração de " + nome +
          ".\r\rinutilização realizada com sucesso, porem não foi possivel armazenar o arquivo XML no banco de "
          "dados.\r\rErro: " +
          e.what() + "\r\r" + ui::kSupportSolution);
    return false;
  }
  ui::showMessage("Numero " + n + " da " + nome + " inutilizado com sucesso.", ui::Icon::Information, kTitulo);
  return true;
}

}  // namespace vendas::fiscal
