/*
 * Brings data packs from the cloud server up to date, with one routine driven by a table of
 * constants that describe each pack. For a pack, atualiza reads the published version from the
 * central database, builds the file names from it, downloads and checks the files, then unpacks or
 * executes them where the type asks for it. The version is written to tconf last, so a failure on
 * the way leaves the old one recorded. AtualizaPacotesPendentes compares published and recorded
 * versions and runs the same routines for the packs that are behind.
 */
#include "lib/AtualizaPacotesNuvem.h"

#include <stdexcept>
#include <vector>

#include "lib/ClienteMysql.h"
#include "lib/Espera.h"
#include "lib/system_helpers.h"
#include "platform/os/paths.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

namespace lib {
namespace fs = std::filesystem;
namespace {

// Decides how the version is read and what follows the download. Texto keeps the version as plain
// text and leaves the file in place, Script takes a date and runs the file against the local
// database, and Zip takes a date and unpacks.
enum class Tipo { Texto, Script, Zip };

struct Pacote {
  Tipo tipo;
  const char* colunaCentral;       // tversaosistema
  const char* pastaFtp;
  // A file is downloaded for every prefix of a dated pack, but the pending check looks for the
  // first one only, and Texto uses just the first.
  std::vector<const char*> prefixos;  // files: prefix + date digits + extension
  const char* extensao;
  const char* pastaLocal;          // below the install folder; "" for the folder itself
  const char* colunaLocal;         // tconf
  const char* nomeCampo;           // the column as the failure message names it
  const char* nome;                // the name in the step texts
  // Entries that leave this out are checked by SHA-256 only, so a new pack that carries code must
  // set it to true.
  bool assinado = false;           // carries code: checked by the update key's signature
};

// Two archives make up this pack. For day 5 of month 3 they are Schemas_0503 and ArqINI_0503, each
// followed by the year and .zip.
const Pacote kNFSe{Tipo::Zip, "nfse", "nfse", {"Schemas_", "ArqINI_"}, ".zip", "NFS-e", "NFSe", "NFSe", "NFS-e Schemas"};
// Shares the remote and the local folder with kNFSe; the SchemasX_ prefix keeps the archives
// apart.
const Pacote kNFSeX{Tipo::Zip, "nfsex", "nfse", {"SchemasX_"}, ".zip", "NFS-e", "NFSex", "NFSex", "NFS-e SchemasX"};
const Pacote kNFe{Tipo::Zip, "nfe", "nfe", {"Schemas_"}, ".zip", "NF-e", "NFe", "NFe", "NF-e Schemas"};
const Pacote kMDFe{Tipo::Zip, "mdfe", "mdfe", {"Schemas_"}, ".zip", "MDF-e", "MDFe", "MDFe", "MDF-e Schemas"};
const Pacote kGTIN{Tipo::Zip, "gtin", "gtin", {"Schemas_"}, ".zip", "GTIN", "GTIN", "GTIN", "GTIN Schemas"};
const Pacote kPGWebLib{Tipo::Zip, "pgweblib", "tef", {"PGWebLib_"}, ".zip", "PayGoWeb", "pgweblib", "PGWebLib", "PGWebLib", true};
const Pacote kLibIdBio{Tipo::Zip, "libidbio", "bio", {"LibIdBio_"}, ".zip", "", "libidbio", "LibIdBio", "LibIdBio", true};
const Pacote kFipe{Tipo::Script, "fipe", "fipe", {"fipe_"}, ".sql", "", "Fipe", "Fipe", "tabela Fipe", true};
const Pacote kIBPTax{Tipo::Texto, "ibptax", "ibpt", {"TabelaIBPTax"}, ".csv", "", "IBPTax", "IBPTax", "IBPTax"};

void caixa(const std::string& acao, const std::string& erro) {
  ui::showMessage("Ação: Tentativa de " + acao + "\n\nErro: " + erro + "\n\n" + ui::kSupportSolution,
                  ui::Icon::Error);
}

// The pack's column of the one row of tversaosistema, read on a connection of its own.
std::string versaoCentral(const ContextoNuvem& ctx, const Pacote& p) {
  // Stays empty when tversaosistema has no row, which atualiza reports as a version not found. The
  // column name comes from the constants above, so joining it to the SQL brings in no outside
  // text.
  std::string v;
  ui::EmSegundoPlano([&] {
    db::Connection central;
    central.connect(ctx.central);
    auto rows = central.query(std::string("SELECT ") + p.colunaCentral + " AS v FROM tversaosistema LIMIT 1");
    if (!rows.empty()) v = rows[0]["v"].asString();
  });
  return v;
}

void gravaVersao(ContextoNuvem& ctx, const Pacote& p, const std::string& versao) {
  auto& c = ctx.ZConnection1;
  const std::string col = p.colunaLocal;
  // tconf is handled as a single row of settings: it is created on first use, and afterwards the
  // UPDATE needs no WHERE.
  if (c.query("SELECT 1 FROM tconf LIMIT 1").empty())
    c.execute("INSERT INTO tconf (" + col + ") VALUES (:pV)", {{"pV", versao}});
  else
    c.execute("UPDATE tconf SET " + col + " = :pV", {{"pV", versao}});
  // Runs after the write, so that the reopened query reads the new version.
  if (ctx.ReabreQryConf) ctx.ReabreQryConf();
}

bool atualiza(ContextoNuvem& ctx, const Pacote& p) {
  auto wait = ui::openWait("Verificando conexão com o servidor nuvem aguarde...");
  ui::service().processEvents();
  if (!ServidorNuvemResponde(ctx.conta)) return false;

  const bool texto = p.tipo == Tipo::Texto;
  std::string versao, d, estado, acaoDownload;
  rtl::Date data;
  std::vector<std::pair<std::string, fs::path>> arquivos;  // remote name, local path
  // The dereference tests the first character, so "" selects the install folder itself.
  const fs::path pasta = *p.pastaLocal ? ctx.CaminhoPadraoVorlen / p.pastaLocal : ctx.CaminhoPadraoVorlen;
  try {
    if (texto) {
      wait->setMessage("Verificando versão do IBPTax disponivel na nuvem aguarde...");
      auto rows = ctx.ZConnection1.query("SELECT Estado FROM tempresa ORDER BY Controle LIMIT 1");
      estado = rows.empty() ? std::string() : rows[0]["Estado"].asString();
    } else if (p.tipo == Tipo::Script) {
      wait->setMessage("Verificando versão da tabela Fipe disponivel na nuvem aguarde...");
    } else {
      wait->setMessage(std::string("Verificando versão ") + p.nome + " disponivel na nuvem aguarde...");
    }
    versao = versaoCentral(ctx, p);
    if (!texto) {
      // The date is parsed and written back in ISO form, so what reaches tconf is text that the
      // pending check can parse again. A text that gives no date is treated as no version.
      data = rtl::parseIsoDate(versao);
      if (data.isNull()) throw std::runtime_error("Versão não encontrada no servidor nuvem.");
      versao = rtl::toIsoText(data);
      d = DigitosVersao(data);
    } else if (versao.empty()) {
      throw std::runtime_error("Versão não encontrada no servidor nuvem.");
    }
  } catch (const std::exception& e) {
    caixa(std::string("verificar a versão ") + p.nome + " disponivel na nuvem.", e.what());
    return false;
  }

  if (texto) {
    // The company's state is part of the name: SP with version 1A gives TabelaIBPTaxSP1A.csv.
    const std::string nome = os::safeFileName(std::string(p.prefixos[0]) + estado + versao + p.extensao);
    arquivos.push_back({nome, pasta / nome});
    wait->setMessage("Versão encontrada " + nome + " aguarde...");
    acaoDownload = "efetuar download do arquivo " + nome;
  } else {
    for (const char* prefixo : p.prefixos) {
      const std::string nome = prefixo + d + p.extensao;
      arquivos.push_back({nome, pasta / nome});
    }
    wait->setMessage("Versão encontrada " + rtl::FormatDateTime("dd/mm/yyyy", data) + " aguarde...");
    // Prepared before the try because the catch below needs it to say which action failed.
    acaoDownload = p.tipo == Tipo::Script
                       ? "efetuar download e executar script da tabela Fipe " + rtl::FormatDateTime("dd/mm/yyyy", data) + "."
                       : std::string("efetuar download da ") + p.nome;
  }

  try {
    wait->setMessage("Conectando no servidor nuvem aguarde...");
    ui::EmSegundoPlano([&] {
      // The shared client may still be connected from another routine, as EnviaLogotipoNuvem
      // leaves it, so it starts afresh with this account.
      ctx.IdFTP1.disconnect();
      ctx.IdFTP1.setAccount(ctx.conta);
      ctx.IdFTP1.connect();
    });
    wait->setMessage("Navegando no diretorio do servidor nuvem aguarde...");
    ui::EmSegundoPlano([&] { ctx.IdFTP1.changeDir(std::string("/") + p.pastaFtp); });
    if (texto)
      wait->setMessage("Efetuando download do arquivo " + arquivos[0].first + " aguarde...");
    else if (p.tipo == Tipo::Script)
      wait->setMessage("Efetuando download da tabela Fipe " + rtl::FormatDateTime("dd/mm/yyyy", data) + " aguarde...");
    else
      wait->setMessage(std::string("Efetuando download da ") + p.nome + " " +
                       rtl::FormatDateTime("dd/mm/yyyy", data) + " aguarde...");
    fs::create_directories(pasta);
    for (const auto& [remoto, local] : arquivos) {
      if (p.assinado)
        BaixaArquivoAssinado(ctx.IdFTP1, remoto, local, ctx.ChavePublica);
      else
        BaixaArquivoConferido(ctx.IdFTP1, remoto, local);
    }
    if (p.tipo != Tipo::Zip) wait->setMessage("Download concluido com sucesso.");
    if (p.tipo == Tipo::Script) {
      wait->setMessage("Download concluido executando script aguarde...");
      wait->setDetail(arquivos[0].second.string());
      auto r = ExecutaScriptMysql(ctx.ZConnection1.params(), arquivos[0].second,
                                  [] { ui::service().processEvents(); });
      // Raised inside the download's try, so a failed script is shown in the same box and the
      // version is not recorded.
      if (!r.ok) throw std::runtime_error(r.erro);
      wait->setMessage("Script executado com sucesso.");
    }
  } catch (const std::exception& e) {
    ctx.IdFTP1.disconnect();
    caixa(acaoDownload, e.what());
    return false;
  }

  if (p.tipo == Tipo::Zip) {
    wait->setMessage(std::string("Descompactando ") + p.nome + " aguarde...");
    // Unpacking begins only once every archive has arrived and passed its check. The archives are
    // left on disk on purpose of the pending check, which reads a missing one as a reason to
    // download again.
    for (const auto& [remoto, local] : arquivos) {
      if (!DescompactaArquivo(local, pasta)) {  // shows its own message
        AguardaProcessando(2000);
        return false;
      }
    }
    wait->setMessage("Descompactação concluida com sucesso.");
  }

  try {
    // Until this succeeds tconf keeps the old version, so a pack that stopped earlier is not
    // recorded as current.
    gravaVersao(ctx, p, versao);
  } catch (const std::exception& e) {
    caixa(std::string("atualizar campo ") + p.nomeCampo + " da tabela tconf.", e.what());
    return false;
  }
  wait->setMessage("Download e atualização efetuado com sucesso.");
  AguardaProcessando(2000);
  return true;
}

}  // namespace

// Day 5 of month 3 gives 0503 and then the four digits of the year. The names on the server have
// to follow this order, not the ISO one.
std::string DigitosVersao(const rtl::Date& v) { return rtl::FormatDateTime("ddmmyyyy", v); }

bool AtualizaTabelaIBPTax(ContextoNuvem& ctx) { return atualiza(ctx, kIBPTax); }
bool AtualizaTabelaFipe(ContextoNuvem& ctx) { return atualiza(ctx, kFipe); }
bool AtualizaSchemasNFSe(ContextoNuvem& ctx) { return atualiza(ctx, kNFSe); }
bool AtualizaSchemasNFSeX(ContextoNuvem& ctx) { return atualiza(ctx, kNFSeX); }
bool AtualizaSchemasNFe(ContextoNuvem& ctx) { return atualiza(ctx, kNFe); }
bool AtualizaSchemasMDFe(ContextoNuvem& ctx) { return atualiza(ctx, kMDFe); }
bool AtualizaSchemasGTIN(ContextoNuvem& ctx) { return atualiza(ctx, kGTIN); }
bool AtualizaPGWebLib(ContextoNuvem& ctx) { return atualiza(ctx, kPGWebLib); }
bool AtualizaLibIdBio(ContextoNuvem& ctx) { return atualiza(ctx, kLibIdBio); }

std::vector<std::string> AtualizaPacotesPendentes(ContextoNuvem& ctx) {
  struct Linha {
    const Pacote& pacote;
    bool (*rotina)(ContextoNuvem&);
  };
  // Holding the routines beside their packs lets the loop below decide by the pack's type and then
  // call the matching update.
  static const Linha kLinhas[] = {
      {kIBPTax, AtualizaTabelaIBPTax}, {kFipe, AtualizaTabelaFipe},     {kNFSe, AtualizaSchemasNFSe},
      {kNFSeX, AtualizaSchemasNFSeX},  {kNFe, AtualizaSchemasNFe},       {kMDFe, AtualizaSchemasMDFe},
      {kGTIN, AtualizaSchemasGTIN},    {kPGWebLib, AtualizaPGWebLib},    {kLibIdBio, AtualizaLibIdBio},
  };
  db::Result servidor;
  // One read serves all the comparisons, though atualiza asks for its own column again when it
  // runs. A failure here is not caught and reaches the caller, unlike failures inside the loop.
  ui::EmSegundoPlano([&] {
    db::Connection central;
    central.connect(ctx.central);
    servidor = central.query(
        "SELECT ibptax, fipe, nfse, nfe, mdfe, nfsex, pgweblib, libidbio, gtin FROM tversaosistema LIMIT 1");
  });
  if (servidor.empty()) return {};
  const auto local = ctx.ZConnection1.query("SELECT * FROM tconf LIMIT 1");
  auto valorLocal = [&](const char* coluna) {
    // A tconf that has no row or lacks the column reads as an empty version instead of throwing,
    // so the pack can still be compared.
    return local.empty() || !local[0].has(coluna) ? std::string() : local[0][coluna].asString();
  };

  std::vector<std::string> baixados;
  for (const auto& l : kLinhas) {
    // Each line is guarded on its own: one that fails leaves the others to run.
    try {
      const auto& v = servidor[0][l.pacote.colunaCentral];
      bool baixa = false;
      if (l.pacote.tipo == Tipo::Texto) {
        // The text has no order to compare, so any difference counts. An empty published version
        // leaves the local table alone.
        baixa = !v.asString().empty() && v.asString() != valorLocal(l.pacote.colunaLocal);
      } else if (l.pacote.tipo == Tipo::Script) {
        // Any difference in date triggers the script, even when the published date is the older
        // one.
        baixa = v.asDate() != rtl::parseIsoDate(valorLocal(l.pacote.colunaLocal));
      } else {
        const rtl::Date data = v.asDate();
        if (data.isNull()) continue;
        const fs::path arquivo = os::underFolder(ctx.CaminhoPadraoVorlen, l.pacote.pastaLocal) /
                                 (std::string(l.pacote.prefixos[0]) + DigitosVersao(data) + l.pacote.extensao);
        // Either reason is enough. With both dates on day 10 and the archive present nothing
        // happens; with the archive gone it is downloaded again, and a published day 11 downloads
        // whenever day 10 is recorded.
        baixa = !fs::exists(arquivo) || data > rtl::parseIsoDate(valorLocal(l.pacote.colunaLocal));
      }
      // The routine runs only when needed, and the pack is listed by its central column name only
      // if it returned true.
      if (baixa && l.rotina(ctx)) baixados.emplace_back(l.pacote.colunaCentral);
    } catch (const std::exception&) {
      // Ignored, as every line of this step: the next start tries again.
    }
  }
  return baixados;
}

}  // namespace lib
