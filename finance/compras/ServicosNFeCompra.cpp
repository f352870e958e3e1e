/*
 * Looks up the company's CNPJ and state code, sends a recipient's manifestation of an NF-e and
 * downloads the authorised NF-e by its key, through a fiscal component that the caller owns. Both
 * requests first configure that component from the database, run on a worker thread, and have
 * their results stored by the calling thread. The row of an accepted manifestation starts without
 * an NSU, and a later download of the same key fills it in. Refusals for excessive use are
 * remembered in memory for the whole process and end with it.
 */
#include "finance/compras/ServicosNFeCompra.h"

#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/util/TextoFiscal.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

namespace compras {

namespace {

const char* const kSolucaoManifesta =
    "Solução: Leia com atenção esta mensagem e corrija o que esta errado, caso não consiga ou não seja tecnicamente "
    "possivel entre em contato com o suporte e informe a mensagem de erro completa.";

// The hour of an answer 656, per company CNPJ, for this workstation's requests.
struct Bloqueio {
  rtl::DateTime desde, ate;
};
std::mutex mutexBloqueio;
std::map<std::string, Bloqueio> bloqueios;

// Gives the end of the block when `agora` falls inside it. The start counts as blocked and the end
// does not: after a refusal at 10:30, a request at 11:29 is held back and one at 11:31 goes out. A
// time before the start, as after the clock is set back, is not blocked.
std::optional<rtl::DateTime> bloqueadoAte(const std::string& cnpj, const rtl::DateTime& agora) {
  std::lock_guard<std::mutex> l(mutexBloqueio);
  const auto i = bloqueios.find(cnpj);
  if (i == bloqueios.end() || agora < i->second.desde || !(agora < i->second.ate)) return std::nullopt;
  return i->second.ate;
}

// A serial date counts days, so 1/24 adds one hour. A new refusal overwrites the company's earlier
// entry, which starts its hour again.
rtl::DateTime bloqueia(const std::string& cnpj, const rtl::DateTime& agora) {
  const rtl::DateTime ate = rtl::DateTime::fromSerial(agora.toSerial() + 1.0 / 24.0);
  std::lock_guard<std::mutex> l(mutexBloqueio);
  bloqueios[cnpj] = {agora, ate};
  return ate;
}

std::string ambiente(db::Connection& c) {
  const auto r = c.query("SELECT Ambiente FROM tnfe ORDER BY Controle LIMIT 1");
  return r.empty() ? "" : r[0]["Ambiente"].asString();
}

}  // namespace

EmpresaNFe LeEmpresaNFe(db::Connection& c) {
  const auto r = c.query("SELECT CNPJ, CodigoMunicipio FROM tempresa ORDER BY Controle LIMIT 1");
  EmpresaNFe e;
  if (r.empty()) return e;
  e.cnpj = lib::RemoveMascara(r[0]["CNPJ"].asString());
  const std::string m = lib::RemoveMascara(r[0]["CodigoMunicipio"].asString());
  // A code such as 3550308 gives 35; with fewer than two characters cUF stays 0.
  if (m.size() >= 2) e.cUF = std::stoi(m.substr(0, 2));
  return e;
}

void ConfiguraNFeCompra(db::Connection& c, fiscal::TRUDaNFe& nfe) {
  auto& cfg = nfe.Configuracoes();
  cfg.Geral().setModeloDF(fiscal::moNFe);
  cfg.Geral().VersaoDF = fiscal::ve400;
  // Anything but the exact text PRODUCAO, including an empty tnfe table, selects homologation, so
  // production has to be set explicitly.
  cfg.WebServices().Ambiente = ambiente(c) == "PRODUCAO" ? fiscal::taProducao : fiscal::taHomologacao;
  auto& a = cfg.Arquivos();
  if (a.DownloadDFe.PathDownload.empty())
    a.DownloadDFe.PathDownload = (std::filesystem::path(a.PathSalvar()) / "Download").string();
}

std::filesystem::path PastaDownload(fiscal::TRUDaNFe& nfe) {
  return nfe.Configuracoes().Arquivos().DownloadDFe.PathDownload;
}

std::filesystem::path ArquivoDaChave(fiscal::TRUDaNFe& nfe, const std::string& chave) {
  return PastaDownload(nfe) / fiscal::NomeArquivoSeguro(chave + "-nfe.xml");
}

// ---- manifestation ----

const std::vector<TipoManifestacao>& TiposManifestacao() {
  // Static, so the pointers TipoPorTexto hands out stay valid after the call. The texts are also
  // what the table stores and TipoPorTexto compares exactly, so changing one would leave earlier
  // rows unrecognised.
  static const std::vector<TipoManifestacao> t{
      {"Manifesto de Confirmacao", fiscal::teManifDestConfirmacao, false, true},
      {"Manifesto de Ciencia", fiscal::teManifDestCiencia, false, false},
      {"Manifesto de Desconhecimento", fiscal::teManifDestDesconhecimento, false, true},
      {"Manifesto de Operacao nao Realizada", fiscal::teManifDestOperNaoRealizada, true, true},
  };
  return t;
}

const TipoManifestacao* TipoPorTexto(const std::string& texto) {
  for (const auto& t : TiposManifestacao())
    if (texto == t.texto) return &t;
  return nullptr;
}

bool ChaveManifestada(db::Connection& c, const std::string& chave) {
  return !c.query("SELECT Controle FROM tnfemanifestacao WHERE Chave = :pC LIMIT 1", {{"pC", chave}}).empty();
}

std::string RecusaManifestacao(db::Connection& c, const std::string& chave, const TipoManifestacao& tipo) {
  bool ciencia = false, conclusiva = false;
  for (const auto& l : c.query("SELECT Manifestacao FROM tnfemanifestacao WHERE Chave = :pC", {{"pC", chave}})) {
    const TipoManifestacao* t = TipoPorTexto(l["Manifestacao"].asString());
    // A stored text that matches no known kind counts as conclusive, which blocks a further
    // manifestation.
    if (t && !t->conclusiva) ciencia = true;
    else conclusiva = true;
  }
  if (!ciencia && !conclusiva) return "";
  // With only awareness recorded, a confirmation passes but a second awareness is refused; once a
  // conclusive row exists, every kind is refused.
  if (ciencia && !conclusiva && tipo.conclusiva) return "";
  return "Esta chave de NF-e ja foi manifestada anteriormente.";
}

ResultadoManifestacao Manifesta(db::Connection& c, fiscal::TRUDaNFe& nfe, const EmpresaNFe& empresa,
                                const PedidoManifestacao& p) {
  ResultadoManifestacao r;
  if (!p.tipo) {
    r.mensagem = "Indique qual manifestação deseja realizar.";
    return r;
  }
  ConfiguraNFeCompra(c, nfe);
  nfe.NotasFiscais.Clear();
  // Earlier events are dropped, so front() below is the answer to this one.
  nfe.EventoNFe.Evento.clear();
  fiscal::TItemEvento& e = nfe.EventoNFe.New();
  e.InfEvento.setcOrgao(91);
  e.InfEvento.chNFe = p.chave;
  e.InfEvento.CNPJ = empresa.cnpj;
  e.InfEvento.dhEvento = p.agora;
  e.InfEvento.tpEvento = p.tipo->evento;
  if (p.tipo->justifica) e.InfEvento.detEvento.xJust = p.justificativa;
  // The authority answers on a worker thread, under the wait screen, while the screen
  // keeps repainting; the manifestation is recorded here, on this thread's connection.
  std::optional<std::string> falha;
  {
    const auto espera = ui::openWait("Realizando a manifestação no ambiente nacional da NF-e aguarde...");
    try {
      ui::EmSegundoPlano([&nfe] { nfe.EnviarEvento(1); });
    } catch (const std::exception& ex) {
      falha = ex.what();
    }
  }
  if (falha) {
    // The component raises for any event not registered; an answer of the authority is
    // judged below by its status.
    if (nfe.EventoNFe.Evento.empty() || !nfe.EventoNFe.Evento.front().Respondido) {
      const auto& ws = nfe.WebServices().EnvEvento;
      r.mensagem = std::string("Ação: Tentativa de realizar manifestação de NF-e.\r\rErro Excessão: ") + *falha +
                   "\r\rErro Motivo Retorno: " + ws.xMotivo + "\r\rCodigo do Status: " + std::to_string(ws.cStat) +
                   "\r\r" + kSolucaoManifesta;
      return r;
    }
  }
  r.enviado = true;
  const fiscal::TRetInfEvento& ret = nfe.EventoNFe.Evento.front().RetInfEvento;
  // 573 is the standard's code for a duplicate event, so the manifestation already stands.
  // Accepting it like 135 lets a retry record a row that an earlier attempt failed to store.
  if (ret.cStat != 135 && ret.cStat != 573) {
    r.mensagem = "Id: " + ret.Id + "\rtpAmb: " + fiscal::TipoAmbienteToStr(ret.tpAmb) + "\rverAplic: " + ret.verAplic +
                 "\rcOrgao: " + std::to_string(ret.cOrgao) + "\rcStat: " + std::to_string(ret.cStat) +
                 "\rxMotivo: " + ret.xMotivo + "\rchNFe: " + ret.chNFe + "\rtpEvento: " + ret.tpEventoTexto +
                 "\rxEvento: " + ret.xEvento + "\rnSeqEvento: " + std::to_string(ret.nSeqEvento) +
                 "\rCNPJDest: " + ret.CNPJDest + "\remailDest: " + ret.emailDest + "\rdhRegEvento: " +
                 (ret.dhRegEvento.isNull() ? std::string() : rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", ret.dhRegEvento)) +
                 "\rnProt: " + ret.nProt;
    return r;
  }
  r.aceito = true;
  // The authority has already accepted the event, so a failed insert leaves `enviado` and `aceito`
  // true and only `gravado` false, with a warning in `mensagem`.
  try {
    // In the 44-digit key the note number follows state (2), year and month (4), CNPJ (14), model
    // (2) and series (3), hence nine digits from offset 25. A key shorter than 25 characters makes
    // substr throw, which the handler below reports as a storing failure. An empty answer XML, or
    // a justification the kind does not take, is stored as NULL.
    c.execute("INSERT INTO tnfemanifestacao (Chave, Manifestacao, DocFiscal, NumFiscal, ArquivoFiscal, "
              "Justificativa, Data, NSU) VALUES (:pChave, :pManifestacao, :pDocFiscal, :pNumFiscal, :pArquivoFiscal, "
              ":pJustificativa, :pData, NULL)",
              {{"pChave", p.chave},
               {"pManifestacao", std::string(p.tipo->texto)},
               {"pDocFiscal", std::string("NF-E")},
               {"pNumFiscal", p.chave.substr(25, 9)},
               {"pArquivoFiscal", ret.XML.empty() ? db::Param(nullptr) : db::Param(ret.XML)},
               {"pJustificativa", p.justificativa.empty() || !p.tipo->justifica ? db::Param(nullptr)
                                                                                : db::Param(p.justificativa)},
               {"pData", p.agora.date}});
    r.gravado = true;
  } catch (const std::exception& ex) {
    r.mensagem = std::string("A manifestação foi realizada, mas não foi possivel armazenar o seu XML no banco de "
                             "dados.\r\rErro: ") +
                 ex.what() + "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";
  }
  return r;
}

// ---- download by key ----

ResultadoDownload BaixaNFePorChave(db::Connection& c, fiscal::TRUDaNFe& nfe, const EmpresaNFe& empresa,
                                   const std::string& chave, const rtl::DateTime& agora) {
  ConfiguraNFeCompra(c, nfe);
  ResultadoDownload r;
  r.arquivo = ArquivoDaChave(nfe, chave);
  std::error_code ec;
  // A file already there ends the call without a request, even within a blocked hour. An error
  // while checking counts as no file and goes on towards the request.
  if (std::filesystem::exists(r.arquivo, ec)) {
    r.ok = true;
    return r;
  }
  if (const auto ate = bloqueadoAte(empresa.cnpj, agora)) {
    r.mensagem = "O ambiente nacional da NF-e recusou a consulta anterior por consumo indevido (656) e não atende "
                 "novas consultas desta empresa por uma hora.\r\rConsulte novamente a partir de " +
                 rtl::FormatDateTime("dd/mm/yyyy hh:nn", *ate) + ".";
    return r;
  }
  nfe.NotasFiscais.Clear();
  // The answer's documents are kept here under the key's name; the component's own
  // copies under their NSUs are not needed.
  auto& a = nfe.Configuracoes().Arquivos();
  const bool salvar = a.Salvar;
  a.Salvar = false;
  auto& ret = nfe.WebServices().DistribuicaoDFe.Retorno;
  // Cleared so that cStat 0 after an exception means no answer came; a status left from an earlier
  // request would hide the failure.
  ret = {};
  // The national environment answers on a worker thread, under the wait screen, while the
  // screen keeps repainting; the file and the NSU are written here.
  try {
    const auto espera = ui::openWait("Consultando chave no ambiente nacional da NF-e aguarde...");
    ui::EmSegundoPlano([&] { nfe.DistribuicaoDFePorChaveNFe(empresa.cUF, empresa.cnpj, chave); });
  } catch (...) {
    a.Salvar = salvar;
    // The component raises for a refusal too (656 among them): an answer is shown below;
    // no answer at all goes on to the caller.
    if (ret.cStat == 0) throw;
  }
  a.Salvar = salvar;
  // Only 138 goes on to the documents. 656 also starts the blocked hour, counted from `agora` as
  // passed in: 10:30 gives 11:30.
  if (ret.cStat != 138) {
    r.mensagem = "tpAmb: " + fiscal::TipoAmbienteToStr(ret.tpAmb) + "\rverAplic: " + ret.verAplic +
                 "\rcStat: " + std::to_string(ret.cStat) + "\rxMotivo: " + ret.xMotivo;
    if (ret.cStat == 656)
      r.mensagem += "\r\rConsulte novamente a partir de " +
                    rtl::FormatDateTime("dd/mm/yyyy hh:nn", bloqueia(empresa.cnpj, agora)) + ".";
    return r;
  }
  // The authorised document of the key (procNFe); a summary (resNFe) is not the NF-e.
  const fiscal::TDocZip* doc = nullptr;
  // Takes the first full document that has content and mentions this key, as one of another key
  // would be saved under the wrong name.
  for (const auto& d : ret.docZip)
    if (d.schema == fiscal::schprocNFe && !d.XML.empty() && d.XML.find(chave) != std::string::npos) {
      doc = &d;
      break;
    }
  if (!doc) {
    r.mensagem = "A resposta do ambiente nacional não traz o XML autorizado desta NF-e (somente o seu resumo). "
                 "Verifique se a manifestação foi registrada e tente novamente.";
    return r;
  }
  // An error here is left to the flush test below: without the folder the file does not open and
  // the stream stays failed.
  std::filesystem::create_directories(r.arquivo.parent_path(), ec);
  {
    // Binary mode keeps the signed XML as received, with no line-end conversion.
    std::ofstream f(r.arquivo, std::ios::binary | std::ios::trunc);
    f << doc->XML;
    if (!f.flush()) {
      r.mensagem = "Não foi possivel gravar o XML baixado em " + r.arquivo.string() + ".";
      return r;
    }
  }
  // Runs after the file is written, so a failed write leaves the NSU untouched. All rows of the
  // key get it, awareness and conclusive alike; with no row nothing changes.
  c.execute("UPDATE tnfemanifestacao SET NSU = :pNSU WHERE Chave = :pChave", {{"pNSU", doc->NSU}, {"pChave", chave}});
  r.ok = true;
  r.baixado = true;
  return r;
}

}  // namespace compras
