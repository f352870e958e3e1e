/*
 * Carries queued local changes to the cloud tables and keeps the business type there up to date.
 * The column lists in entidades() drive the work: `valor` applies each column's rule, and the same
 * lists produce the INSERT, the UPDATE and the table definitions of TabelasNuvem.
 * ExecutaExportacaoNuvem takes the queue entries one by one, each in its own local transaction.
 * RegistraExportacaoNuvem binds the runs to worker names and asks for a new context at each run.
 */
#include "jobs/ExportaNuvem.h"

#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>

#include "jobs/IniciaTarefa.h"
#include "lib/TarefaReplicacao.h"
#include "lib/system_helpers.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/net/ping.h"
#include "platform/secrets/secrets.h"

namespace jobs {
namespace {

// How a local value is bound in the cloud statement (a parameter not bound writes NULL).
enum class R {
  Texto,             // the text when not empty
  Sempre,            // unchanged, also empty
  Data,              // the date when the text is not empty
  SemMascara,        // tested not empty, then without mask characters
  Ativo,             // "N" only when the local value is "N"
  InteiroPositivo,   // only when greater than 0
  NumeroPositivo,    // only when greater than 0
  NaoNulo,           // only when not NULL
  Zero,              // always 0
  Nulo,              // named but never bound
  Gtin,              // digits alone with a valid check digit
  ObsVeiculo,        // leading blanks and control characters removed, then without mask
  Hoje,              // today's date
};

// One name serves three times: as the local column read, as the cloud column written and, with a
// "p" in front, as the parameter.
struct Col {
  const char* nome;
  R regra;
};

struct Entidade {
  const char* tabela;
  const char* palavra;      // "Cliente"
  const char* rotulo;       // "cliente" in the messages
  // Key looked up in tconfiguracao; failures are counted in any case but reported only when its
  // value is "SIM".
  const char* avisaErro;
  const char* itemRotulo;   // "Cliente: "
  // Used by the export only. A deletion does not read the local row, so its label shows the
  // queue's Item instead.
  const char* itemColuna;   // the local column the export's label shows
  std::vector<Col> colunas; // after Empresa, RamoNegocio, Controle; the update sets them all
};

// The order must follow EntidadeNuvem, whose value is the index: Veiculo is 1 and has to find
// tveic. The list is built once, at the first call.
const std::array<Entidade, 3>& entidades() {
  static const std::array<Entidade, 3> e = {{
      {"tcli", "Cliente", "cliente", "NuvemGeralCompClienteAvisaErro", "Cliente: ", "Controle",
       {{"DataCadastro", R::Data}, {"CpfCnpj", R::Texto},      {"RgInscEst", R::Texto},  {"Nome", R::Sempre},
        {"NomeFantasia", R::Texto}, {"IM", R::Texto},          {"Sexo", R::Texto},       {"DataNascimento", R::Data},
        {"Cep", R::Texto},         {"Endereco", R::Texto},     {"Numero", R::Texto},     {"Complemento", R::Texto},
        {"Bairro", R::Texto},      {"Cidade", R::Texto},       {"Estado", R::Texto},     {"CodigoMunicipio", R::Texto},
        {"Email", R::Texto},       {"Email2", R::Texto},       {"Site", R::Texto},       {"Telefone", R::SemMascara},
        {"Telefone2", R::SemMascara}, {"Celular", R::SemMascara}, {"Celular2", R::SemMascara}, {"IDRadio", R::Texto},
        {"Obs", R::Texto},         {"Pessoa", R::Texto},       {"IssReter", R::Texto},   {"Ativo", R::Ativo}}},
      {"tveic", "Veiculo", "veiculo", "NuvemGeralCompVeiculoAvisaErro", "Veiculo: ", "Placa",
       {{"Cliente", R::Sempre}, {"Placa", R::Sempre}, {"Marca", R::InteiroPositivo}, {"Modelo", R::InteiroPositivo},
        {"AnoFab", R::Texto}, {"AnoMod", R::Texto}, {"KmMediaDia", R::Texto}, {"Obs", R::ObsVeiculo},
        {"Ativo", R::Ativo}, {"Tipo", R::InteiroPositivo}}},
      {"tproduto", "Produto", "produto", "NuvemGeralCompProdutoAvisaErro", "Produto: ", "Controle",
       {{"CodigoBarras", R::Gtin}, {"CodigoFornecedor", R::Texto}, {"Produto", R::Sempre}, {"Unidade", R::Texto},
        {"Custo", R::Sempre}, {"Lucro", R::Sempre}, {"Venda", R::Sempre}, {"Qtd", R::Zero}, {"EstMinimo", R::Zero},
        {"EstMaximo", R::Zero}, {"Obr", R::Nulo}, {"Impar", R::Nulo}, {"Generico", R::Nulo}, {"Promo", R::Nulo},
        {"DescMaximo", R::Nulo}, {"Comissao", R::Nulo}, {"Peso", R::NumeroPositivo}, {"Garantia", R::Nulo},
        {"Durabilidade", R::NaoNulo}, {"Validade", R::NaoNulo}, {"TipoItemSped", R::Texto}, {"ST", R::Texto},
        {"CFOP", R::Texto}, {"CFOP1", R::Texto}, {"CST", R::Texto}, {"CEST", R::Texto},
        {"CSTpiscofins", R::SemMascara}, {"CSTipi", R::SemMascara}, {"Origem", R::SemMascara},
        {"NCM", R::SemMascara}, {"ICMS", R::NumeroPositivo}, {"IPI", R::NumeroPositivo}, {"MVA", R::NumeroPositivo},
        {"RBC", R::NumeroPositivo}, {"CSP", R::Nulo}, {"Foto", R::NaoNulo}, {"Ativo", R::Ativo},
        {"DataUltimaAlteracao", R::Hoje}}},
  }};
  return e;
}

// The flags belong to the process, one per entity. Export and deletion of the same entity share a
// flag and exclude each other, while customers and products may run side by side.
std::atomic<bool>& ocupado(EntidadeNuvem e) {
  static std::array<std::atomic<bool>, 3> flags{};
  return flags[static_cast<std::size_t>(e)];
}

// Pads with zeros: year 2024, month 3, day 7 gives "2024-03-07", whose 10 characters and
// terminator fit the buffer.
std::string dataIso(const rtl::Date& d) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year, d.month, d.day);
  return b;
}

bool positivo(const std::string& s) {
  // The server's text of a number: positive when it has a non-zero digit and no sign.
  if (s.empty() || s[0] == '-') return false;
  for (char c : s)
    if (c >= '1' && c <= '9') return true;
  return false;
}

// Turns one local value into the cloud parameter its rule asks for. As the update sets all listed
// columns, a rule that answers NULL also clears what the cloud row held before.
db::Param valor(const db::Field& f, R r, const rtl::Date& hoje) {
  const std::string s = f.asString();
  switch (r) {
    case R::Texto:
      return s.empty() ? db::Param(nullptr) : db::Param(s);
    // Unlike Texto, keeps an empty text as empty; only a NULL stays NULL.
    case R::Sempre:
      return f.isNull() ? db::Param(nullptr) : db::Param(s);
    // Keeps the first 10 characters, which drops a time part: "2024-03-07 14:30:00" becomes
    // "2024-03-07".
    case R::Data:
      return s.empty() ? db::Param(nullptr) : db::Param(s.substr(0, 10));
    case R::SemMascara:
      return s.empty() ? db::Param(nullptr) : db::Param(lib::RemoveMascara(s));
    // Anything but "N" is written as NULL, so the cloud row marks only the inactive records.
    case R::Ativo:
      return s == "N" ? db::Param(std::string("N")) : db::Param(nullptr);
    case R::InteiroPositivo:
      return f.asInt() > 0 ? db::Param(f.asInt()) : db::Param(nullptr);
    // The number travels as its own text, so "12.500" arrives unchanged, while "0.000" becomes
    // NULL.
    case R::NumeroPositivo:
      return positivo(s) ? db::Param(s) : db::Param(nullptr);
    case R::NaoNulo:
      return f.isNull() ? db::Param(nullptr) : db::Param(s);
    case R::Zero:
      return std::int64_t{0};
    case R::Nulo:
      return nullptr;
    // A bar code that fails the test does not hold the product back: it is exported with NULL in
    // this column.
    case R::Gtin:
      return !s.empty() && lib::ContemSomenteNumeros(s) && lib::ValidaGTIN(s) ? db::Param(s) : db::Param(nullptr);
    // The cast to unsigned matters where char is signed: bytes of accented letters would be
    // negative there, compare below the blank and be skipped. Emptiness is tested after the mask
    // is removed, so a note made only of mask characters becomes NULL.
    case R::ObsVeiculo: {
      std::size_t i = 0;
      while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
      const std::string t = lib::RemoveMascara(s.substr(i));
      return t.empty() ? db::Param(nullptr) : db::Param(t);
    }
    case R::Hoje:
      return dataIso(hoje);
  }
  return nullptr;
}

// If a setting is stored twice, the row with the lowest Controle counts. A missing setting gives
// empty text, which no "SIM" test accepts.
std::string configuracao(db::Connection& c, const std::string& chave) {
  auto r = c.query("SELECT Definicao FROM tconfiguracao WHERE Configuracao = :pC ORDER BY Controle LIMIT 1",
                   {{"pC", chave}});
  return r.empty() ? std::string() : r[0]["Definicao"].asString();
}

// Without row 1 the answer is empty text, and that is what gets written as RamoNegocio.
std::string ramoNegocio(db::Connection& c) {
  auto r = c.query("SELECT Codigo FROM tramonegocio WHERE Controle = 1");
  return r.empty() ? std::string() : r[0]["Codigo"].asString();
}

// The installation's code: the context's, or the company record's.
std::string codigoInstalacao(const ContextoNuvem& ctx) {
  // A code given in the context wins and spares opening the database.
  if (!ctx.codigoInstalacao.empty()) return ctx.codigoInstalacao;
  try {
    db::Connection c;
    c.connect(ctx.local);
    return CodigoInstalacaoLocal(c);
  } catch (const secrets::MissingKey&) {
    // This handler must stay ahead of the general one, since handlers are tried in order. The
    // missing key has to reach the overload below, which reports it, while other failures just
    // give an empty code.
    throw;
  } catch (const std::exception&) {
    return {};
  }
}

// The installation's code for a job; empty, after saying so, when the code is sealed with
// a key this workstation lacks.
std::string codigoInstalacao(const ContextoNuvem& ctx, const std::string& tarefa) {
  try {
    return codigoInstalacao(ctx);
  } catch (const secrets::MissingKey& e) {
    AvisaErro(ctx.relato, tarefa, "Ação: Tentativa de ler o código da instalação.\n\nErro: " + std::string(e.what()));
    return {};
  }
}

bool alcancavel(const ContextoNuvem& ctx) {
  // The code is tested first, so an unusable one costs no network probe. An exception from the
  // probe counts as "not reachable" and ends the run quietly.
  if (!lib::VerificaCNPJNumerico(ctx.codigoInstalacao)) return false;
  try {
    return net::PingHost(ctx.tempoSondaMs, ctx.nuvem.host, static_cast<int>(ctx.nuvem.port)) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

// Fills only the read and write time-outs that are 0, using the connection's time-out or else 10.
// With connect 0, read 0 and write 30 the result is read 10 and write 30; the connection's own
// value is left as it was.
db::ConnectParams comTempo(db::ConnectParams p) {
  const unsigned t = p.connectTimeoutSeconds ? p.connectTimeoutSeconds : 10;
  p.readTimeoutSeconds = p.readTimeoutSeconds ? p.readTimeoutSeconds : t;
  p.writeTimeoutSeconds = p.writeTimeoutSeconds ? p.writeTimeoutSeconds : t;
  return p;
}

const char* const kSolucao = "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.";

}  // namespace

// Looks for the table first, so a database without tempresa gives empty text instead of a failing
// query. Of several company rows, the one with the lowest Controle is used.
std::string CodigoInstalacaoLocal(db::Connection& c) {
  if (!schema::tableExists(c, "tempresa")) return {};
  auto r = c.query("SELECT NFCeWork FROM tempresa ORDER BY Controle LIMIT 1");
  if (r.empty() || r[0]["NFCeWork"].asString().empty()) return {};
  return lib::CodificaTexto("D", r[0]["NFCeWork"].asString());
}

// Expects `acao` to be "I" or "E", because it is compared with the queue's Acao as well as
// choosing the branch. Database failures during the run are counted in the result and do not leave
// as exceptions.
ResultadoReplicacao ExecutaExportacaoNuvem(EntidadeNuvem qual, const std::string& acao, const ContextoNuvem& dado) {
  ResultadoReplicacao res;
  // A copy, so that the installation's code can be filled in without touching the caller's
  // context.
  ContextoNuvem ctx = dado;
  const Entidade& e = entidades()[static_cast<std::size_t>(qual)];
  const std::string tarefa = std::string(acao == "I" ? "TExportaGeral" : "TExcluiGeral") + e.palavra;
  const std::string oque =
      std::string(acao == "I" ? "inserir/atualizar geral " : "excluir geral ") + e.rotulo;
  bool livre = false;
  // Tests and sets the flag in one atomic step, so of two threads arriving together only one goes
  // on; the other returns with empty counts.
  if (!ocupado(qual).compare_exchange_strong(livre, true)) return res;
  // Built only after the flag was won, so a refused run cannot clear the flag of the one at work.
  // The destructor frees it on every way out, exceptions included.
  struct Libera {
    std::atomic<bool>& f;
    ~Libera() { f = false; }
  } libera{ocupado(qual)};
  ctx.codigoInstalacao = codigoInstalacao(ctx, tarefa);
  if (!alcancavel(ctx)) return res;

  db::Connection local, nuvem;
  // Needs the local connection to read the setting. When that connection is down or the setting
  // cannot be read, the failure is only counted.
  const auto avisa = [&](const std::string& primeira, const std::string& rotulo, const std::string& erro) {
    ++res.falhas;
    try {
      if (!local.connected() || configuracao(local, e.avisaErro) != "SIM") return;
    } catch (const std::exception&) {
      return;
    }
    AvisaErro(ctx.relato, tarefa,
                "Ação: Tentativa de " + oque + " (" + primeira + ").\n\n" + (rotulo.empty() ? "" : rotulo + "\n\n") +
                    "Erro: " + erro + "\n\n" + kSolucao);
  };
  std::string ramo;
  try {
    // The local side connects first so that a failing cloud connection can still be reported, as
    // `avisa` reads its setting there.
    local.connect(ctx.local);
    nuvem.connect(comTempo(ctx.nuvem));
    if (acao == "I") ramo = ramoNegocio(local);
  } catch (const std::exception& x) {
    avisa("try principal", "", x.what());
    return res;
  }
  const std::string tabela = db::quoteIdentifier(e.tabela);
  // Read once, so that all entries of a run carry the same date even if it passes midnight.
  const rtl::Date hoje = ctx.hoje();
  // Rises with each entry taken, so the next query looks only above it and no entry is taken twice
  // in a run.
  std::int64_t ultimo = 0;
  // Bounds a run to ten entries; with 25 in the queue the remaining 15 wait for later runs.
  for (int n = 0; n < 10; ++n) {
    std::string rotulo;
    bool naNuvem = false;
    try {
      db::Transaction t(local);
      // SKIP LOCKED passes over entries held by another run instead of waiting for them. The lock
      // on the entry found lasts until this pass commits or its transaction is dropped.
      auto q = local.query(
          "SELECT Controle, Item FROM texportageral WHERE Tabela = :pT AND Acao = :pA AND Controle > :pU "
          "ORDER BY Controle LIMIT 1 FOR UPDATE SKIP LOCKED",
          {{"pT", std::string(e.tabela)}, {"pA", acao}, {"pU", ultimo}});
      if (q.empty()) break;
      ultimo = q[0]["Controle"].asInt();
      const std::string item = q[0]["Item"].asString();
      const std::int64_t chave = q[0]["Item"].asInt();
      if (acao == "E") {
        rotulo = e.itemRotulo + item;
        naNuvem = true;
        // The count of rows changed is not looked at, so the entry leaves the queue even when the
        // cloud holds no such record.
        nuvem.execute("UPDATE " + tabela +
                          " SET DataExclusao = :pDataExclusao WHERE Controle = :pControle AND Empresa = :pEmpresa",
                      {{"pDataExclusao", dataIso(hoje)}, {"pControle", chave}, {"pEmpresa", ctx.codigoInstalacao}});
      } else {
        auto l = local.query("SELECT * FROM " + tabela + " WHERE Controle = :pC", {{"pC", chave}});
        // If the local record is gone by now, nothing is sent and the entry is still removed
        // below.
        if (!l.empty()) {
          const db::Row& row = l[0];
          rotulo = e.itemRotulo + row[e.itemColuna].asString();
          db::Params p{{"pEmpresa", ctx.codigoInstalacao}, {"pControle", chave}};
          std::string cols, vals, sets;
          // Builds the parts of both statements in one pass. For Placa and Marca, `cols` is ",
          // Placa, Marca", `vals` is ", :pPlaca, :pMarca" and `sets` is "Placa = :pPlaca, Marca =
          // :pMarca". The first two begin with a comma because they follow fixed columns.
          for (const auto& c : e.colunas) {
            const std::string nome = c.nome;
            // A column the local table lacks goes through its rule with an empty field, so Zero
            // still gives 0 and Hoje still gives the date.
            p.set("p" + nome, row.has(nome) ? valor(row[nome], c.regra, hoje) : valor(db::Field(), c.regra, hoje));
            cols += ", " + nome;
            vals += ", :p" + nome;
            sets += (sets.empty() ? "" : ", ") + nome + " = :p" + nome;
          }
          // Marks the stretch in which a failure belongs to the cloud; the handler below uses it
          // to choose the message and whether to show the label.
          naNuvem = true;
          const bool existe = !nuvem.query("SELECT Controle FROM " + tabela +
                                               " WHERE Controle = :pControle AND Empresa = :pEmpresa",
                                           p)
                                   .empty();
          if (existe) {
            nuvem.execute("UPDATE " + tabela + " SET " + sets + " WHERE Controle = :pControle AND Empresa = :pEmpresa",
                          p);
          } else {
            // Set for the INSERT alone: an update leaves the row's business type as it is, and
            // AtualizaGeralRamoNegocio is what changes it later.
            p.set("pRamoNegocio", ramo);
            nuvem.execute("INSERT INTO " + tabela + " (Empresa, RamoNegocio, Controle" + cols +
                              ") VALUES (:pEmpresa, :pRamoNegocio, :pControle" + vals + ")",
                          p);
          }
        }
      }
      // From here on a failure is local. If the DELETE or the commit fails, the cloud already has
      // the data but the entry stays queued; the next run sends it again and, finding the row,
      // takes the UPDATE path.
      naNuvem = false;
      local.execute("DELETE FROM texportageral WHERE Controle = :pQ", {{"pQ", ultimo}});
      t.commit();
      ++res.aplicados;
    } catch (const std::exception& x) {
      avisa(naNuvem ? "try exec sql" : "try principal", naNuvem ? rotulo : "", x.what());
      break;
    }
  }
  return res;
}

// The local read and the cloud updates have separate try blocks so that the report can say which
// side failed. It takes no busy flag and does not touch the queue.
void AtualizaGeralRamoNegocio(const ContextoNuvem& dado) {
  ContextoNuvem ctx = dado;
  ctx.codigoInstalacao = codigoInstalacao(ctx, "TAtualizaGeralRamoNegocio");
  if (!alcancavel(ctx)) return;
  const auto falha = [&ctx](const char* onde, const std::string& erro) {
    AvisaErro(ctx.relato, "TAtualizaGeralRamoNegocio",
                std::string("Ação: Tentativa de atualizar geral ramo de negocio (") + onde + ").\n\nErro: " + erro +
                    "\n\n" + kSolucao);
  };
  std::string ramo;
  try {
    db::Connection local;
    local.connect(ctx.local);
    ramo = ramoNegocio(local);
  } catch (const std::exception& e) {
    falha("try principal", e.what());
    return;
  }
  try {
    db::Connection nuvem;
    nuvem.connect(comTempo(ctx.nuvem));
    // No transaction spans the five updates, so the tables done before a failing one are not
    // rolled back here. Running it again sets the same values once more.
    for (const char* t : {"tproduto", "tcli", "tveic", "tvenda", "titemvenda"})
      nuvem.execute(std::string("UPDATE ") + t + " SET RamoNegocio = :pRamoNegocio WHERE Empresa = :pEmpresa",
                    {{"pRamoNegocio", ramo}, {"pEmpresa", ctx.codigoInstalacao}});
  } catch (const std::exception& e) {
    falha("try exec sql", e.what());
  }
}

// Derived from entidades(), so a column added there appears here as well, with a type chosen from
// its rule or name.
std::vector<schema::Table> TabelasNuvem() {
  using schema::table;
  // Puts the columns shared by the three registries in front of each one's own.
  const auto dono = [](std::vector<schema::Column> c) {
    std::vector<schema::Column> v{{"ID", "int(11)", true, true},
                                  {"Empresa", "varchar(14)", true},
                                  {"RamoNegocio", "char(2)"},
                                  {"Controle", "int(11)", true},
                                  {"DataExclusao", "date"}};
    v.insert(v.end(), c.begin(), c.end());
    return v;
  };
  // The same pair by which the export finds a row: Controle alone may repeat between
  // installations.
  const std::vector<schema::Index> chave = {{"EmpresaControle", {"Empresa", "Controle"}, true}};
  std::vector<schema::Table> t;
  for (const auto& e : entidades()) {
    std::vector<schema::Column> cols;
    for (const auto& c : e.colunas) {
      const std::string n = c.nome;
      std::string tipo = "varchar(120)";
      // The first match wins and varchar(120) remains when none applies. The rule decides where it
      // can, as for Peso; columns whose rule says nothing about the type, such as Cliente and
      // Custo under Sempre, are picked by name.
      if (c.regra == R::Data || c.regra == R::Hoje) tipo = "date";
      else if (n == "Foto") tipo = "mediumblob";
      else if (n == "Obs") tipo = "text";
      else if (c.regra == R::InteiroPositivo || n == "Cliente" || n == "Durabilidade") tipo = "int(11)";
      else if (c.regra == R::NumeroPositivo || c.regra == R::Zero || n == "Custo" || n == "Lucro" || n == "Venda" ||
               n == "Obr" || n == "DescMaximo" || n == "Comissao")
        tipo = "decimal(12,3)";
      cols.push_back({n, tipo});
    }
    t.push_back(table(e.tabela, dono(cols), chave));
  }
  // Only the two columns that AtualizaGeralRamoNegocio uses are declared for the sale tables.
  t.push_back(table("tvenda", {{"Empresa", "varchar(14)"}, {"RamoNegocio", "char(2)"}}));
  t.push_back(table("titemvenda", {{"Empresa", "varchar(14)"}, {"RamoNegocio", "char(2)"}}));
  return t;
}

void RegistraExportacaoNuvem(std::function<ContextoNuvem()> contexto) {
  const std::pair<EntidadeNuvem, const char*> lista[] = {
      {EntidadeNuvem::Cliente, "Cliente"}, {EntidadeNuvem::Veiculo, "Veiculo"}, {EntidadeNuvem::Produto, "Produto"}};
  for (const auto& [e, palavra] : lista)
    for (const char* acao : {"I", "E"}) {
      const std::string nome = std::string(*acao == 'I' ? "TExportaGeral" : "TExcluiGeral") + palavra;
      // Plain copies, because before C++20 a lambda cannot capture a structured binding.
      const EntidadeNuvem ent = e;
      const std::string a = acao;
      // The lambda keeps its own copy of `contexto` and calls it at every run, so each run works
      // with the settings of that moment.
      RegistraTarefa(nome, [ent, a, contexto] { ExecutaExportacaoNuvem(ent, a, contexto()); });
      // Registers under the same name a function that only calls IniciaTarefa; the work itself is
      // in the registration above.
      lib::RegistraTarefaReplicacao(nome, [nome] { IniciaTarefa(nome); });
    }
  // The sale's workers end as soon as they start: nothing consumes their entries.
  for (const char* nome : {"TExportaGeralVenda", "TExcluiGeralVenda"}) {
    RegistraTarefa(nome, [] {});
    lib::RegistraTarefaReplicacao(nome, [n = std::string(nome)] { IniciaTarefa(n); });
  }
  // Registered as a task only, with no replication entry, as no queue entries lead to it here.
  RegistraTarefa("TAtualizaGeralRamoNegocio", [contexto] { AtualizaGeralRamoNegocio(contexto()); });
}

}  // namespace jobs
