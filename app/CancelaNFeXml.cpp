/*
 * Cancels an electronic invoice at the tax authority, starting from its XML file, and records the
 * result locally. Data flows from the file into the component's note, from the note and a typed
 * document kind to a local row, and from the typed justification into a cancellation event. The
 * authority is consulted first, so the event is sent only while the note is not yet cancelled
 * there. The outcome turns on that consultation: before it shows the cancellation a failure
 * returns false, and after it a failed record or print is only reported. The click handler
 * supplies the component, the folder and the callbacks.
 */
#include "app/CancelaNFeXml.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>

#include <fstream>

#include "app/ComponenteNFe.h"
#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"
#include "sales/fiscal/ArquivoFiscal.h"

namespace app {

namespace {

const char* kCaption = "Mensagem do sistema";
const char* kAcao = "Ação: Tentativa de cancelamento de NF-e com Arquivo XML.";
const char* kSuporte = "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.";
const char* kLeitura =
    "Solução: Leia com atenção esta mensagem e corrija o que esta errado, caso não consiga ou não seja tecnicamente "
    "possivel entre em contato com o suporte e informe a mensagem de erro completa.";

void caixa(const std::string& texto, ui::Icon icone) { ui::showMessage(texto, icone, kCaption); }

// The local document of kind `tipo` and number `numero` exists: the sale's, the counter
// sale's or the complementary note's row of that number holds that kind.
bool documentoLocal(db::Connection& c, const std::string& tipo, const std::string& numero) {
  // One row per table is read, the one with the lowest Controle for that number. A table whose row
  // has another kind does not end the search: for kind BC, a tvenda row holding NC is passed over
  // and tbalc is tried next.
  for (const char* tabela : {"tvenda", "tbalc", "tcompl"}) {
    const auto r = c.query(std::string("SELECT Documento FROM ") + tabela + " WHERE Numero = :pN ORDER BY Controle LIMIT 1",
                           {{"pN", numero}});
    if (!r.empty() && r[0]["Documento"].asString() == tipo) return true;
  }
  return false;
}

// The local document number of the note: the one its archived copy was issued from (the
// notes this system issues carry a random numeric code), else the number its numeric code
// holds (notes issued with "9" and the document number as the code).
std::string numeroLocal(db::Connection& c, const std::string& tipo, const fiscal::NotaFiscal& nota) {
  const auto r = c.query("SELECT DocOrigem, NumOrigem, ArquivoFiscal FROM tarquivofiscal WHERE DocFiscal = 'NF-E' AND "
                         "NumFiscal = :pNF AND DocOrigem = :pDO ORDER BY Controle DESC",
                         {{"pNF", lib::CompletaZeros(std::to_string(nota.NFe().Ide.nNF), 9)}, {"pDO", tipo}});
  // The fiscal number alone can match more than one archived row, so a row counts only when the
  // access key inside its XML equals the loaded note's.
  for (const auto& l : r)
    if (vendas::fiscal::ChaveDoXml(l["ArquivoFiscal"].asString()) == nota.NumID()) return l["NumOrigem"].asString();
  return NumeroLocalDoCNF(nota.NFe().Ide.cNF);
}

}  // namespace

// Example: document 1234 issued under code 90001234 gives "001234", the six characters from the
// third on.
std::string NumeroLocalDoCNF(int cNF) { return rtl::Utf8Copy(std::to_string(cNF), 3, 6); }

bool CancelaNFeDoXml(db::Connection& c, fiscal::TRUDaNFe& nfe, const PedidoCancelaXml& p) {
  if (!ui::confirm("Voce tem certeza que deseja Cancelar a Nota Fiscal Eletronica?")) return false;
  try {
    if (p.configuraCertificado) p.configuraCertificado(nfe);
  } catch (const std::exception& e) {
    // An exception with an empty text ends the attempt without a box.
    if (*e.what()) caixa(e.what(), ui::Icon::Error);
    return false;
  }
  const auto cfg = c.query("SELECT Ambiente FROM tnfe ORDER BY Controle LIMIT 1");
  auto& geral = nfe.Configuracoes().Geral();
  geral.setModeloDF(fiscal::moNFe);
  geral.VersaoDF = fiscal::ve400;
  // Only the exact text PRODUCAO selects production; another value, or no tnfe row, selects the
  // test environment.
  nfe.Configuracoes().WebServices().Ambiente =
      !cfg.empty() && cfg[0]["Ambiente"].asString() == "PRODUCAO" ? fiscal::taProducao : fiscal::taHomologacao;
  // Emptied before loading so that index 0 below is the file's note.
  nfe.NotasFiscais.Clear();
  try {
    // A count below one is turned into an exception to share the box used for a file that fails to
    // load.
    if (nfe.NotasFiscais.LoadFromFile(p.arquivo.string(), false) < 1)
      throw std::runtime_error("O arquivo não contém uma nota fiscal eletrônica.");
  } catch (const std::exception& e) {
    caixa(std::string(kAcao) + "\r\rErro: " + e.what() + "\r\r" + kSuporte, ui::Icon::Error);
    return false;
  }
  // This reference points into NotasFiscais, so the list must stay untouched until the recording
  // and the printing are done.
  fiscal::NotaFiscal& nota = nfe.NotasFiscais[0];

  const auto tipo = ui::inputBox("Informe o Documento de Origem local do Vorlen (Obrigatório)", "Pode ser NC | BC | CPT");
  if (!tipo) return false;
  const std::string numero = numeroLocal(c, *tipo, nota);
  // The typed kind is compared exactly with Documento, so "nc" does not match a row holding "NC".
  if (!documentoLocal(c, *tipo, numero)) {
    caixa(std::string(kAcao) + "\r\rErro: Documento local não é valido e ou não foi encontrado relação com o Numero " +
              numero +
              "\r\rSolução: Verifique qual Tela do Vorlen originou esta NF-E que voce esta tentando cancelar apenas com "
              "o arquivo XML, por exemplo se foi pela Tela da Venda então o Documento de Origem é NC, se foi pela "
              "Vendas Balcao então é BC, se foi a Complementar então é CPT.",
          ui::Icon::Error);
    return false;
  }
  const auto justificativa = ui::inputBox("Justificativa de Cancelamento (Obrigatória)",
                                          "Justificativa de Cancelamento (Obrigatória)");
  if (!justificativa) return false;

  // Earlier events are dropped because Evento[0] is read below as the event created here.
  nfe.EventoNFe.Evento.clear();
  nfe.EventoNFe.idLote = 1;
  fiscal::TItemEvento& evento = nfe.EventoNFe.New();
  evento.InfEvento.dhEvento = rtl::DateTime::now();
  evento.InfEvento.tpEvento = fiscal::teCancelamento;
  evento.InfEvento.detEvento.xJust = *justificativa;

  auto& consulta = nfe.WebServices().Consulta;
  auto& envio = nfe.WebServices().EnvEvento;
  // Reads the consultation's latest answer at each call, so its result changes after every
  // Consultar.
  const auto cancelada = [&] { return consulta.cStat == 101 || consulta.cStat == 155; };
  // Prefers the event's own answer and falls back to the batch's when there is no event answer or
  // its status is zero.
  const auto motivo = [&] {
    const auto& r = envio.EventoRetorno.retEvento;
    return !r.empty() && r[0].cStat ? std::make_pair(r[0].xMotivo, r[0].cStat) : std::make_pair(envio.xMotivo, envio.cStat);
  };
  // Stays empty unless an event is sent and accepted in this run. That later decides which status
  // is shown and whether an event row or file is written.
  std::string procEvento;
  try {
    auto espera = ui::openWait("Cancelando NF-e aguarde...");
    ui::EmSegundoPlano([&] { nfe.Consultar(); });
    if (!cancelada()) {
      ui::EmSegundoPlano([&] { nfe.EnviarEvento(1); });
      const auto& r = envio.EventoRetorno.retEvento;
      if (!r.empty() && (r[0].cStat == 135 || r[0].cStat == 155)) {
        procEvento = fiscal::GerarProcEventoNFe(nfe.EventoNFe.Evento[0].XMLAssinado, r[0].XML);
        // Acceptance of the event does not update the consultation, which is what cancelada()
        // reads, so the authority is asked again.
        ui::EmSegundoPlano([&] { nfe.Consultar(); });
      }
      if (!cancelada()) {
        // With an accepted event the refusal can only come from the second consultation, so its
        // status is shown instead of the event's.
        const auto [xMotivo, cStat] = procEvento.empty() ? motivo() : std::make_pair(consulta.xMotivo, consulta.cStat);
        // Closes the wait window before the box opens.
        espera.reset();
        caixa(std::string(kAcao) + "\r\rErro Motivo Retorno: " + xMotivo + "\r\rCodigo do Status: " +
                  std::to_string(cStat) + "\r\r" + kLeitura,
              ui::Icon::Error);
        return false;
      }
    }
  } catch (const std::exception& e) {
    const auto [xMotivo, cStat] = motivo();
    caixa(std::string(kAcao) + "\r\rErro Excessão: " + e.what() + "\r\rErro Motivo Retorno: " + xMotivo +
              "\r\rCodigo do Status: " + std::to_string(cStat) + "\r\r" + kLeitura,
          ui::Icon::Error);
    // Copies 44 bytes starting at offset 70. The size test matters because substr throws when the
    // offset lies past the end.
    if (p.copia) p.copia(xMotivo.size() > 70 ? xMotivo.substr(70, 44) : std::string());
    return false;
  }

  // The note and, when one was sent now, the cancellation event: both rows or neither.
  const std::string numFiscal = lib::CompletaZeros(std::to_string(nota.NFe().Ide.nNF), 9);
  // Only the local rows get the text cut to 50 characters; the event carried it whole.
  const std::string just = rtl::Utf8Copy(*justificativa, 1, 50);
  const auto insere = [&](const std::string& docFiscal, const std::string& xml) {
    c.execute("INSERT INTO tarquivofiscalcanc (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, "
              "Justificativa, Data) VALUES (:pDO, :pNO, :pDF, :pNF, :pXML, :pJ, :pData)",
              {{"pDO", *tipo}, {"pNO", numero}, {"pDF", docFiscal}, {"pNF", numFiscal}, {"pXML", xml}, {"pJ", just},
               {"pData", p.hoje}});
  };
  try {
    db::Transaction t(c);
    insere("NF-E", nota.XMLOriginal());
    if (!procEvento.empty()) insere("EVE-E", procEvento);
    t.commit();
  } catch (const std::exception& e) {
    // The authority already holds the cancellation, so the XML goes to files instead and the
    // function still returns true. `guardado` stays empty if an exception stops this, and the box
    // then names no files.
    std::string guardado;
    try {
      std::filesystem::create_directories(p.pastaGuarda);
      const auto base = p.pastaGuarda / (*tipo + "-" + numero + "-" + numFiscal);
      std::ofstream(base.string() + "-nfe.xml", std::ios::binary) << nota.XMLOriginal();
      if (!procEvento.empty()) std::ofstream(base.string() + "-procEventoNFe.xml", std::ios::binary) << procEvento;
      guardado = base.string() + (procEvento.empty() ? "-nfe.xml" : "-nfe.xml e " + base.string() + "-procEventoNFe.xml");
    } catch (const std::exception&) {
    }
    caixa("Ação: Tentativa de armazenar XML de NF-e cancelada.\r\rNota Fiscal Eletronica cancelada com sucesso, porem "
          "não foi possivel armazenar o arquivo XML no banco de dados.\r\rErro: " + std::string(e.what()) +
              (guardado.empty() ? std::string() : "\r\rOs arquivos XML foram guardados em: " + guardado) + "\r\r" +
              kSuporte,
          ui::Icon::Exclamation);
  }
  if (p.imprime) {
    try {
      p.imprime(nfe);
    } catch (const std::exception& e) {
      ui::showError("imprimir a NF-e cancelada", e.what());
    }
  }
  nfe.NotasFiscais.Clear();
  return true;
}

void CancelarComArquivoXmlClick(db::Connection& c, const std::function<void(fiscal::TRUDaDFeReport&)>& logotipos,
                                QWidget* pai) {
  const QString arquivo =
      QFileDialog::getOpenFileName(pai, "Abrir NF-Eletronica no formato XML", {}, "Arquivos *.xml (*.xml)");
  if (arquivo.isEmpty()) return;
  // Declared before the request because its callbacks hold references to this component, which
  // must outlive the call below.
  ComponenteNFe k(c, 55);
  PedidoCancelaXml p;
  p.arquivo = arquivo.toStdString();
  p.configuraCertificado = [&c](fiscal::TRUDaNFe& n) { ComponenteNFe::ConfiguraCertificado(c, n); };
  p.imprime = [&k, logotipos](fiscal::TRUDaNFe& n) {
    if (logotipos) logotipos(k.danfe);
    // Raised only around the print, so a later DANFE from this component is not marked as
    // cancelled.
    k.danfe.Cancelada = true;
    n.NotasFiscais.Imprimir();
    k.danfe.Cancelada = false;
  };
  p.copia = [](const std::string& t) {
    if (auto* cb = QGuiApplication::clipboard()) cb->setText(QString::fromStdString(t));
  };
  p.pastaGuarda = os::workFolder() / "NF-e" / "Eventos";
  CancelaNFeDoXml(c, k.nfe, p);
}

}  // namespace app
