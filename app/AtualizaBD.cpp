#include "app/AtualizaBD.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "app/CatalogoConfiguracao.h"
#include "app/ClienteMysql.h"
#include "app/ListaTabelas.h"
#include "app/PassosAtualizacao.h"
#include "lib/ConsultaCampo.h"
#include "platform/db/schema.h"
#include "platform/db/trava.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

namespace app {
namespace {

// ------------------------------------------------------------------ versions

std::vector<std::string> buildVersions() {
  std::vector<std::string> v;
  for (int i = 32; i <= 100; ++i) v.push_back("1.0.0." + std::to_string(i));
  for (int i = 0; i <= 100; ++i) v.push_back("1.0.1." + std::to_string(i));
  for (int i = 0; i <= 99; ++i) v.push_back("1.0.2." + std::to_string(i));
  for (int i = 0; i <= 77; ++i) v.push_back("1.0.3." + std::string(i < 10 ? "0" : "") + std::to_string(i));
  return v;
}

int indice(const std::string& versao) {
  const auto& v = VersoesSistema();
  auto it = std::find(v.begin(), v.end(), versao);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

bool entre(const std::string& v, const char* de, const char* ate) {
  const int i = indice(v);
  return i >= indice(de) && i <= indice(ate);
}

// ------------------------------------------------------------------ legacy stage

struct GrupoLegado {
  int requer;  // -1: NULL
  int grava;
  bool mensagem;
};

const GrupoLegado kGrupos[] = {
    {-1, 1002, true},      {1002, 1003, true},    {1003, 1004, true},    {1004, 1005, true},
    {1005, 1006, false},   {1006, 1007, false},   {1007, 1008, true},    {1008, 1009, true},
    {1009, 10010, true},   {10010, 10011, true},  {10011, 10012, true},  {10012, 10013, true},
    {10013, 10014, true},  {10014, 10015, true},  {10015, 10016, true},  {10016, 10017, true},
    {10017, 10021, true},  {10021, 10022, true},  {10022, 10023, true},  {10023, 10024, true},
    {10024, 10025, true},  {10025, 10026, true},  {10026, 10028, false}, {10028, 10030, false},
    {10030, 1, false},
};

// ------------------------------------------------------------------ shapes by step

// The step (version text, or "legado") at which each table of the chain is created in
// its current layout; tables not listed are base tables of the template, shaped before
// the first pending group or step.
const std::map<std::string, std::string>& etapaCriacao() {
  static const std::map<std::string, std::string> m = [] {
    std::map<std::string, std::string> r;
    const std::pair<const char*, const char*> lista[] = {
        {"1.0.0.33", "tbanco tboleto"}, {"1.0.0.38", "trequisicao tpedido titempedido titemrequisicao"},
        {"1.0.0.39", "tmarca"}, {"1.0.0.62", "testado"}, {"1.0.0.97", "trecebimento tfilial tfilialproduto tfilialgrupo"},
        {"1.0.1.5", "tfilialconfigura tmensagem"}, {"1.0.1.7", "tchequese"}, {"1.0.1.8", "tcartaor"},
        {"1.0.1.12", "tnumero tnumerosequencia torc titemorc"}, {"1.0.1.20", "tarquivofiscal tarquivofiscalcanc tsat"}, {"1.0.1.21", "ttipopagamento"},
        {"1.0.1.24", "tnaturezaoperacao tcompl titemcompl"}, {"1.0.1.26", "tbalc titembalc"},
        {"1.0.1.28", "tprodutocodsim tarquivofiscalcce"}, {"1.0.1.29", "tcli tveic"}, {"1.0.1.32", "tfilialmarca"},
        {"1.0.1.33", "tmedida tfilialmedida"}, {"1.0.1.34", "tfilialtipopagamento"}, {"1.0.1.36", "tmedidamodelo"},
        {"1.0.1.38", "tprodutoregcom"}, {"1.0.1.39", "tfilialregracompraproduto"}, {"1.0.1.46", "tforn tvend tmec"},
        {"1.0.1.47", "tcomp"}, {"1.0.1.48", "tfaixacontrole tfilialmedidamodelo"}, {"1.0.1.49", "tmalaemailenviado"},
        {"1.0.1.50", "tconfiguracao"}, {"1.0.1.52", "totica"}, {"1.0.1.53", "tconveniobancario"},
        {"1.0.1.55", "tarquivofiscalcom tped titemped"}, {"1.0.1.56", "tmodem tmalasmsenviado"}, {"1.0.1.59", "tcotacao"},
        {"1.0.1.64", "ttelemarketing"}, {"1.0.1.72", "tcertificadodigital"}, {"1.0.1.73", "tfuncao tpapel tpapelfuncao tusuario"},
        {"1.0.1.75", "tcotacaovenda"}, {"1.0.1.77", "toperador tcotacaovendadesc"}, {"1.0.1.80", "tmecsequencia"},
        {"1.0.1.81", "tprodutosuccar"}, {"1.0.1.85", "tfunc tpontomarcacao"}, {"1.0.1.87", "tvendamaoobra"},
        {"1.0.1.88", "tvendagartotal"}, {"1.0.1.89", "tpontoclassificacaojornada tpontohorario tpontofechamentojornada tpontoescala"},
        {"1.0.1.94", "tcreditor"}, {"1.0.1.96", "tcontasprecorrente"}, {"1.0.1.99", "tfilialnaturezaoperacao"},
        {"1.0.2.3", "tcomplcompartilhada"}, {"1.0.2.5", "tcotacaocliente"}, {"1.0.2.6", "tgarantiar"},
        {"1.0.2.9", "tretornodefeito"}, {"1.0.2.16", "tinversao"}, {"1.0.2.18", "tinv titeminv"}, {"1.0.2.20", "tvale"},
        {"1.0.2.23", "texportageral"}, {"1.0.2.25", "tramonegocio"}, {"1.0.2.27", "tcaixa"},
        {"1.0.2.28", "tfilialcaixaconta tcaixaconta"}, {"1.0.2.39", "tnfse"}, {"1.0.2.45", "tnfe"},
        {"1.0.2.46", "tcaixaabertfecham tcaixatotalizadores"}, {"1.0.2.49", "tconexao"}, {"1.0.2.69", "tcontador"},
        {"1.0.2.78", "tnfce"}, {"1.0.2.84", "tnfseprotocolo"}, {"1.0.2.85", "tcontaspunificada"}, {"1.0.2.88", "tvendaamaverm"},
        {"1.0.3.19", "tnfemanifestacao"}, {"1.0.3.27", "tboleto"}, {"1.0.3.29", "tpontoatestado"},
        {"1.0.3.33", "ttransp tveictransp tmdfe tarquivofiscalmdfe"}, {"1.0.3.67", "tvendanfeped"}, {"1.0.3.72", "tpontoespelho tsign"},
        {"legado", "ttransportadora ttempempresa tacompanhamento tordemservico tveiculotransportadora"},
    };
    for (const auto& [versao, nomes] : lista) {
      std::string s = nomes;
      std::size_t start = 0;
      while (start < s.size()) {
        std::size_t sp = s.find(' ', start);
        if (sp == std::string::npos) sp = s.size();
        r[s.substr(start, sp - start)] = versao;  // the latest creation wins
        start = sp + 1;
      }
    }
    return r;
  }();
  return m;
}

std::vector<schema::Table> tabelasDaEtapa(const std::string& etapa) {
  std::vector<schema::Table> out;
  const auto& m = etapaCriacao();
  for (const auto& t : schema::tables()) {
    auto it = m.find(t.name);
    if (it != m.end() && it->second == etapa) out.push_back(t);
  }
  return out;
}

std::vector<schema::Table> tabelasBase() {
  std::vector<schema::Table> out;
  const auto& m = etapaCriacao();
  for (const auto& t : schema::tables())
    if (!m.count(t.name) || m.at(t.name) == "legado") out.push_back(t);
  return out;
}

// ------------------------------------------------------------------ helpers

std::optional<std::string> umValor(db::Connection& c, const std::string& sql, const db::Params& p = {}) {
  auto r = c.query(sql, p);
  if (r.empty() || r[0].at(0).isNull()) return std::nullopt;
  return r[0].at(0).asString();
}

using passos::Guarda;
using passos::Passo;

// The error treatment of the version store of step v.
Guarda guardaVersao(const std::string& v) {
  if (entre(v, "1.0.0.33", "1.0.1.11")) return Guarda::Nenhuma;
  if (entre(v, "1.0.3.44", "1.0.3.56") || v == "1.0.3.61" || entre(v, "1.0.3.65", "1.0.3.77"))
    return Guarda::Mensagem;
  return Guarda::Ignora;
}

// The treatment of a step's actions: unguarded up to 1.0.1.11, guarded from 1.0.1.12.
Guarda guardaAcao(const std::string& v, Guarda declarada) {
  if (entre(v, "1.0.0.33", "1.0.1.11") && declarada != Guarda::Mensagem) return Guarda::Nenhuma;
  return declarada;
}

// Runs one action. A guarded action passes over only the errors that say its work was
// already done; any other failure stops the chain. An action guarded with a message
// shows its box and lets the step go on, unless its failure ends the program.
void executa(ContextoAtualizacao& ctx, const std::string& v, const Passo& p) {
  const Guarda g = guardaAcao(v, p.guarda);
  try {
    p.acao(ctx);
  } catch (const passos::FalhaMostrada&) {
    throw;
  } catch (const std::exception& e) {
    if (g == Guarda::Ignora && passos::ErroToleravel(e)) return;
    if (g != Guarda::Mensagem) throw;
    passos::MostraFalha(ctx, p.frase, p.suporte, e.what());
    if (p.encerra) throw passos::FalhaMostrada(e.what());
  }
}

// ------------------------------------------------------------------ state

std::optional<std::int64_t> leSeg(db::Connection& c, bool& existe) {
  existe = !c.query("SHOW TABLES LIKE 'tseg'").empty();
  if (!existe) return std::nullopt;
  auto v = umValor(c, "SELECT Controle FROM tseg LIMIT 1");
  if (!v) return std::nullopt;
  return std::stoll(*v);
}

std::optional<std::string> leVersao(db::Connection& c) {
  if (c.query("SHOW TABLES LIKE 'tmanu'").empty()) return std::nullopt;
  if (c.query("SHOW COLUMNS FROM tmanu LIKE 'Versao'").empty()) return std::nullopt;
  return umValor(c, "SELECT Versao FROM tmanu LIMIT 1");
}

void gravaSeg(db::Connection& c, int valor) {
  auto r = c.execute("UPDATE tseg SET Controle = :pV", {{"pV", static_cast<std::int64_t>(valor)}});
  if (r.affectedRows == 0) c.execute("INSERT INTO tseg (Controle) VALUES (:pV)", {{"pV", static_cast<std::int64_t>(valor)}});
}

void gravaVersao(db::Connection& c, const std::string& v) {
  auto r = c.execute("UPDATE tmanu SET Versao = :pV", {{"pV", v}});
  if (r.affectedRows == 0) c.execute("INSERT INTO tmanu (Versao) VALUES (:pV)", {{"pV", v}});
}

std::chrono::milliseconds& esperaBloqueio() {
  static std::chrono::milliseconds espera = std::chrono::minutes(10);
  return espera;
}

// The lock of one database's upgrade, held for the run (a row of the lock table, which
// holds across the nodes of a cluster). While another workstation upgrades, the wait runs
// off the user-interface thread behind the wait screen, and it ends with an error after
// esperaBloqueio(). A holder that died lets the next one in once its hold lapses; a live
// one pushes the lapse forward at each step.
class BloqueioAtualizacao {
 public:
  explicit BloqueioAtualizacao(db::Connection& c) : c_(c) {
    if (toma(std::chrono::milliseconds(0))) return;
    auto wait = ui::openWait("Aguardando outra estação concluir a atualização do banco de dados aguarde...");
    const auto limite = std::chrono::steady_clock::now() + esperaBloqueio();
    bool tomado = false;
    ui::EmSegundoPlano([&] {
      while (!tomado && std::chrono::steady_clock::now() < limite) tomado = toma(std::chrono::seconds(1));
    });
    if (!tomado)
      throw std::runtime_error(
          "Outra estação está atualizando o banco de dados e não concluiu a tempo; tente novamente mais tarde.");
  }
  void renova() {
    if (trava_ && !trava_->renova())
      throw std::runtime_error("A trava da atualização do banco de dados expirou e outra estação a tomou.");
  }

 private:
  bool toma(std::chrono::milliseconds espera) {
    trava_.emplace(c_, "atualiza", espera, std::chrono::minutes(30));
    if (trava_->obtida()) return true;
    trava_.reset();
    return false;
  }
  db::Connection& c_;
  std::optional<db::Trava> trava_;
};

void importaCupom(ContextoAtualizacao& ctx) {
  const auto arquivo = ctx.pastaPrograma / "cupom.txt";
  std::error_code ec;
  if (ctx.pastaPrograma.empty() || !std::filesystem::exists(arquivo, ec)) return;
  try {
    std::string linha1, linha2;
    {
      std::ifstream in(arquivo);
      if (!in) throw std::runtime_error("Não foi possivel abrir " + arquivo.string() + ".");
      std::getline(in, linha1);
      std::getline(in, linha2);
    }
    auto semCR = [](std::string& s) {
      if (!s.empty() && s.back() == '\r') s.pop_back();
    };
    semCR(linha1);
    semCR(linha2);
    if (ctx.gravaIni) ctx.gravaIni("Impressao", "Cupom Nao Fiscal Direto", linha1 + " " + linha2);
  } catch (const std::exception& e) {
    ui::showError("add em Vorlen.ini o conteudo do cupom.txt", e.what());
  }
  std::filesystem::remove(arquivo, ec);
}

constexpr const char* kEfetuando = "Efetuando configuração importante aguarde...";

// What the user sees of an upgrade: one wait screen from the first change on, its bar over
// the groups and steps to run, the version of the step in its detail line, and the table
// being changed while the table definitions (long on a large table) are applied off the
// screen's thread.
class EsperaAtualizacao {
 public:
  explicit EsperaAtualizacao(int total) : total_(total) {}
  // The next group or step begins; `detalhe` names it.
  void passo(const std::string& detalhe) {
    abre();
    wait_->setMessage(kEfetuando);
    wait_->setDetail(detalhe);
    wait_->setProgress(feitos_, total_);
  }
  void feito() {
    ++feitos_;
    if (wait_) wait_->setProgress(feitos_, total_);
    ui::service().processEvents();
  }
  void aplica(db::Connection& c, const std::vector<schema::Table>& tabelas) {
    abre();
    ui::Andamento andamento;
    ui::EmSegundoPlano(
        [&] {
          return schema::apply(c, tabelas, [&andamento](const std::string& t) {
            andamento.etapa(kEfetuando, "Alterando a tabela " + t + " aguarde...");
          });
        },
        [&] { andamento.mostra(*wait_); });
    andamento.mostra(*wait_);
  }
  void conclui() {
    if (!wait_ || feitos_ == 0) return;
    wait_->setMessage("Atualização executada com sucesso.");
    wait_->setProgress(total_, total_);
    ui::service().processEvents();
  }

 private:
  void abre() {
    if (!wait_) wait_ = ui::openWait(kEfetuando);
  }
  std::unique_ptr<ui::WaitScreen> wait_;
  int total_;
  int feitos_ = 0;
};

// How many legacy groups and versioned steps a start at (`seg`, `versao`) runs.
int passosPendentes(std::optional<std::int64_t> seg, const std::optional<std::string>& versao) {
  int n = 0;
  for (const auto& g : kGrupos) {
    if (!(g.requer < 0 ? !seg.has_value() : seg && *seg == g.requer)) continue;
    ++n;
    seg = g.grava;
  }
  if (!seg || *seg != 1) return n;
  const int i = indice(n > 0 ? std::string("1.0.0.32") : versao.value_or(""));
  if (i >= 0) n += static_cast<int>(VersoesSistema().size()) - 1 - i;
  return n;
}

}  // namespace

const std::vector<std::string>& VersoesSistema() {
  static const auto v = buildVersions();
  return v;
}

void DefineEsperaBloqueioAtualizacao(std::chrono::milliseconds espera) { esperaBloqueio() = espera; }

ResultadoAtualizacao AtualizaBancoDados(ContextoAtualizacao& ctx) {
  RegistraTabelas();
  auto& c = ctx.conexao;
  ResultadoAtualizacao res;

  // Work is pending when a legacy group or a versioned step will match: a version text
  // that matches no step (a typing error, a newer program's version) leaves the
  // database as it is.
  bool segExiste = false;
  std::optional<std::int64_t> seg;
  std::optional<std::string> versao;
  auto leEstado = [&] {
    seg = leSeg(c, segExiste);
    versao = seg && *seg == 1 ? leVersao(c) : std::nullopt;
    if (!seg || *seg != 1) return true;
    if (!versao) return false;
    const int i = indice(*versao);
    return i >= 0 && *versao != kVersaoAtual;
  };

  // A failure that stops the chain: the standard error box (unless the failed action
  // showed its own), the version of the last step that succeeded stays, and the program
  // ends; the next start runs the failed group or step again.
  std::string etapa = "preparar as tabelas do banco de dados";
  auto para = [&](const std::exception& e, bool mostrada) {
    if (!mostrada) ui::showError(etapa, e.what());
    res.encerrar = true;
  };
  std::string atual;

  std::unique_ptr<BloqueioAtualizacao> bloqueio;
  std::unique_ptr<EsperaAtualizacao> espera;
  try {
    if (leEstado()) {
      bloqueio = std::make_unique<BloqueioAtualizacao>(c);
      // Another workstation may have done the work while this one waited.
      if (leEstado()) {
        espera = std::make_unique<EsperaAtualizacao>(passosPendentes(seg, versao));
        espera->aplica(c, tabelasBase());
      }
    }

    // Legacy stage.
    for (const auto& g : kGrupos) {
      const bool corre = g.requer < 0 ? !seg.has_value() : seg && *seg == g.requer;
      if (!corre) continue;
      etapa = "atualizar o banco de dados do controle " + (g.requer < 0 ? std::string("inicial") : std::to_string(g.requer));
      if (bloqueio) bloqueio->renova();
      if (espera) espera->passo("Controle " + (g.requer < 0 ? std::string("inicial") : std::to_string(g.requer)));
      if (g.grava == 1) {
        // The last group gives tmanu its version column and hands over to the versions.
        if (c.query("SHOW COLUMNS FROM tmanu LIKE 'Versao'").empty())
          c.execute("ALTER TABLE tmanu ADD Versao varchar(10)");
        db::Transaction t(c);
        gravaSeg(c, 1);
        gravaVersao(c, "1.0.0.32");
        t.commit();
      } else {
        gravaSeg(c, g.grava);
        if (g.mensagem) ui::showMessage("O Banco de Dados foi Atualizado com Sucesso!", ui::Icon::None);
      }
      seg = g.grava;
      ++res.gruposLegados;
      if (espera) espera->feito();
    }
    if (seg && *seg == 1) versao = leVersao(c);

    // Versioned stage: the step's table definitions first, then its data in a
    // transaction of its own with its version store, so that a step that fails leaves
    // nothing of its data behind (table definitions commit on their own: the server
    // allows no transaction around them, and each is written to find its work done
    // when the step runs again).
    const auto& versoes = VersoesSistema();
    atual = versao.value_or("");
    const bool temVersao = versao.has_value();
    for (std::size_t i = 1; i < versoes.size(); ++i) {
      const std::string& v = versoes[i];
      if (v == "1.0.3.09") importaCupom(ctx);
      if (!temVersao || atual != versoes[i - 1]) continue;
      etapa = "atualizar o banco de dados para a versão " + v;
      if (!espera) espera = std::make_unique<EsperaAtualizacao>(passosPendentes(seg, atual));
      if (bloqueio) bloqueio->renova();
      espera->passo("Versão " + v);
      const auto it = passos::Passos().find(v);
      static const std::vector<Passo> nenhum;
      const auto& acoes = it == passos::Passos().end() ? nenhum : it->second;
      for (const auto& p : acoes)
        if (p.antesDasTabelas) executa(ctx, v, p);
      const auto tabelas = tabelasDaEtapa(v);
      if (!tabelas.empty()) espera->aplica(c, tabelas);
      db::Transaction t(c);
      for (const auto& p : acoes)
        if (!p.antesDasTabelas) executa(ctx, v, p);
      try {
        gravaVersao(c, v);
        t.commit();
      } catch (const std::exception& e) {
        // The step runs again, whole, at the next start; none of the later steps match.
        if (guardaVersao(v) == Guarda::Nenhuma) throw;
        ui::showMessage(ui::errorText("atualizar a versão do sistema no banco de dados", e.what()),
                        ui::Icon::Exclamation);
        break;
      }
      atual = v;
      ++res.passos;
      espera->feito();
    }
    if (espera) espera->conclui();
  } catch (const passos::FalhaMostrada& e) {
    espera.reset();
    para(e, true);
  } catch (const std::exception& e) {
    espera.reset();
    para(e, false);
  }
  // A database already at this version still takes what this build declares (a column
  // added since, under the same version): without it every screen reading the column
  // fails. The comparison only reads; nothing is dropped or narrowed.
  try {
    if (!res.encerrar && atual == kVersaoAtual && !schema::differences(c, schema::tables()).empty()) {
      if (!bloqueio) bloqueio = std::make_unique<BloqueioAtualizacao>(c);
      etapa = "preparar as tabelas do banco de dados";
      if (!espera) espera = std::make_unique<EsperaAtualizacao>(0);
      espera->aplica(c, schema::tables());
    }
  } catch (const std::exception& e) {
    espera.reset();
    para(e, false);
  }
  res.versao = atual;
  espera.reset();
  bloqueio.reset();
  if (res.encerrar) return res;

  // The four settings of the data module.
  try {
    res.configuracoes.TipoSistema = lib::RetornaConfiguracao(c, "ModoOperacaoPadraoVorlenTipoSistema");
    res.configuracoes.TipoVeiculo = lib::RetornaConfiguracao(c, "ListarTipoCadastroVeiculoTabelaFipe");
    res.configuracoes.MalaSMSMecanismo = lib::RetornaConfiguracao(c, "MalaSMSMecanismo");
    res.configuracoes.ConsultaCNPJMecanismo = lib::RetornaConfiguracao(c, "ConsultaCNPJMecanismo");
  } catch (const std::exception& e) {
    ui::showMessage("Ação: Tentativa de registrar tipo sistema, tipo veiculo e mecanismo sms.\n\nErro: " +
                        std::string(e.what()) + "\n\n" + ui::kSupportSolution,
                    ui::Icon::Error);
    res.encerrar = true;
  }
  return res;
}

int RetornaFornecedorDoCliente(db::Connection& c, int cliente) {
  auto r = c.query(
      "SELECT Controle, Nome, Endereco, Bairro, Cidade, Estado, Cep, Telefone, Fax, CpfCnpj, "
      "RgInscEst, Email, TipoPessoa, CodigoMunicipio FROM tcliente WHERE Controle = :pC",
      {{"pC", static_cast<std::int64_t>(cliente)}});
  if (r.empty()) return 0;
  const auto& cli = r[0];
  auto f = c.query("SELECT Controle FROM tfornecedor WHERE Cnpj = :pC LIMIT 1", {{"pC", cli["CpfCnpj"].asString()}});
  if (!f.empty()) return static_cast<int>(f[0]["Controle"].asInt());
  auto val = [&](const char* n) { return cli[n].isNull() ? db::Param(nullptr) : db::Param(cli[n].asString()); };
  db::Params p;
  p.set("pEmp", val("Nome")).set("pEnd", val("Endereco")).set("pBai", val("Bairro")).set("pCid", val("Cidade"));
  p.set("pEst", val("Estado")).set("pCep", val("Cep")).set("pCnpj", val("CpfCnpj")).set("pIE", val("RgInscEst"));
  p.set("pTel", val("Telefone")).set("pFax", val("Fax")).set("pEm", val("Email")).set("pTP", val("TipoPessoa"));
  p.set("pMun", val("CodigoMunicipio"));
  c.execute(
      "INSERT INTO tfornecedor (Empresa, Endereco, Bairro, Cidade, Estado, Cep, Cnpj, InscEstadual, Telefone, "
      "Fax, Email, TipoPessoa, CodigoMunicipio) VALUES (:pEmp, :pEnd, :pBai, :pCid, :pEst, :pCep, :pCnpj, :pIE, "
      ":pTel, :pFax, :pEm, :pTP, :pMun)",
      p);
  // The key of this connection's insert (not the highest key, which another
  // workstation's insert may have taken meanwhile).
  auto id = c.query("SELECT LAST_INSERT_ID() AS Controle");
  return static_cast<int>(id[0]["Controle"].asInt());
}

int RetornaNaturezaOperacao(db::Connection& c, const std::string& nome) {
  auto r = c.query("SELECT Controle FROM tnaturezaoperacao WHERE NaturezaOperacao = :pN LIMIT 1", {{"pN", nome}});
  if (!r.empty()) return static_cast<int>(r[0]["Controle"].asInt());
  db::Params p{{"pN", nome}};
  p.set("pM", nome == "TRANSFERENCIA" ? db::Param(std::string("S")) : db::Param(nullptr));
  c.execute("INSERT INTO tnaturezaoperacao (NaturezaOperacao, MovEstoque) VALUES (:pN, :pM)", p);
  auto id = c.query("SELECT LAST_INSERT_ID() AS Controle");
  return static_cast<int>(id[0]["Controle"].asInt());
}

}  // namespace app
