/*
 * Holds the database work each version of the program brings with it, as a catalogue from version
 * text to an ordered list of steps, and the one-time seed of a new database. The steps are
 * closures over a shared context that carries the connection, the download function, the passwords
 * and the settings writer. Most moves look in information_schema before they touch a table, so one
 * catalogue serves databases of different ages. Seeds look for their row, or for an empty table,
 * before inserting, which lets the upgrade chain and the new-database seed share them. Later steps
 * build on the values left by earlier ones, so neither the versions nor the order inside a version
 * can be shuffled.
 */
#include "app/PassosAtualizacao.h"

#include <algorithm>
#include <map>
#include <optional>

#include "access/CatalogoFuncoes.h"
#include "access/TabelasAcesso.h"
#include "company/TabelasEmpresa.h"
#include "app/CatalogoConfiguracao.h"
#include "app/ClienteMysql.h"
#include "finance/boletos/Bancos.h"
#include "lib/date_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/datetime.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"
#include "registry/products/BuscaProduto.h"

namespace app::passos {
namespace {

// Thrown by baixaEExecuta when the context carries no download function at all; a transfer that
// fails on its own brings its own text.
constexpr const char* kOffline = "Você esta sem internet ou o servidor nuvem esta fora do ar.";

// ------------------------------------------------------------------ helpers

// A move or fix works on tables of older layouts and of areas whose tables are declared
// elsewhere: it runs where they are, with the columns it reads and writes; on a
// database without them there is nothing to move.
bool temTabela(db::Connection& c, const std::string& t) {
  // DATABASE() limits the search to the schema of this connection, so a table of the same name in
  // another schema of the server doesn't count.
  return !c.query("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :pT",
                  {{"pT", t}})
              .empty();
}

bool temColunas(db::Connection& c, const std::string& t, std::initializer_list<const char*> colunas) {
  // One missing column is enough for false, so a step that names several runs with all of them or
  // not at all. With an empty list the answer is just whether the table exists.
  if (!temTabela(c, t)) return false;
  for (const char* col : colunas)
    if (c.query("SELECT 1 FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :pT "
                "AND COLUMN_NAME = :pC",
                {{"pT", t}, {"pC", std::string(col)}})
            .empty())
      return false;
  return true;
}

// A text column narrower than `largura` characters, or one of another type, becomes
// varchar(largura); a wider one is left as it is.
void alargaTexto(db::Connection& c, const std::string& t, const std::string& col, int largura) {
  auto r = c.query("SELECT DATA_TYPE, CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE "
                   "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :pT AND COLUMN_NAME = :pC",
                   {{"pT", t}, {"pC", col}});
  if (r.empty()) return;
  const std::string tipo = r[0]["DATA_TYPE"].asString();
  // The length is counted in characters, not bytes, so it compares directly with `largura`: for
  // 20, a varchar(20) or varchar(60) stays and a varchar(10) or an int column is changed.
  if ((tipo == "varchar" || tipo == "char") && r[0]["CHARACTER_MAXIMUM_LENGTH"].asInt() >= largura) return;
  // MODIFY restates the whole column definition. With only the type given, the column comes out
  // nullable and without a default, so this suits columns that need neither.
  c.execute("ALTER TABLE " + db::quoteIdentifier(t) + " MODIFY " + db::quoteIdentifier(col) + " varchar(" +
            std::to_string(largura) + ")");
}

// The columns of `origem` that `destino` has too, `Controle` and the hidden key aside, in
// the order of `origem`: for copies between tables made alike.
std::vector<std::string> colunasComuns(db::Connection& c, const std::string& origem, const std::string& destino) {
  // The names come back already quoted, ready to be joined into a statement; quoting them again
  // would break it.
  std::vector<std::string> out;
  for (const auto& r : c.query("SELECT o.COLUMN_NAME AS n FROM information_schema.COLUMNS o JOIN "
                               "information_schema.COLUMNS d ON d.TABLE_SCHEMA = o.TABLE_SCHEMA AND "
                               "d.TABLE_NAME = :pD AND d.COLUMN_NAME = o.COLUMN_NAME WHERE o.TABLE_SCHEMA = DATABASE() "
                               "AND o.TABLE_NAME = :pO AND o.COLUMN_NAME <> 'Controle' AND o.EXTRA NOT LIKE '%INVISIBLE%' "
                               "ORDER BY o.ORDINAL_POSITION",
                               {{"pO", origem}, {"pD", destino}}))
    out.push_back(db::quoteIdentifier(r["n"].asString()));
  return out;
}

// Every row of `origem` copied into `destino` (a new Controle each), in key order.
void copiaLinhas(db::Connection& c, const std::string& origem, const std::string& destino) {
  if (!temTabela(c, origem) || !temTabela(c, destino)) return;
  const auto cols = colunasComuns(c, origem, destino);
  if (cols.empty()) return;
  std::string lista;
  // The same list serves the INSERT and the SELECT, so each value lands in the column of its own
  // name even where the two tables order their columns differently. Columns that only `destino`
  // has take their defaults.
  for (const auto& n : cols) lista += (lista.empty() ? "" : ", ") + n;
  c.execute("INSERT INTO " + db::quoteIdentifier(destino) + " (" + lista + ") SELECT " + lista + " FROM " +
            db::quoteIdentifier(origem) + " ORDER BY Controle");
}

// The table must exist, since the query names it directly. The seeds here call this only after
// temTabela or temColunas has said yes.
bool vazia(db::Connection& c, const std::string& t) {
  return c.query("SELECT 1 FROM " + db::quoteIdentifier(t) + " LIMIT 1").empty();
}

// First column of the first row as text. No row and a NULL value both give nullopt, while an empty
// string is a value, so callers that treat empty as absent must test for it too.
std::optional<std::string> umValor(db::Connection& c, const std::string& sql, const db::Params& p = {}) {
  auto r = c.query(sql, p);
  if (r.empty() || r[0].at(0).isNull()) return std::nullopt;
  return r[0].at(0).asString();
}

// Looks the text up in the program's own catalogue, not in the database. A key the catalogue
// doesn't have gives an empty text, which redescreve would then store as the description, so keys
// must be spelled as in the catalogue.
std::string descricaoDe(const std::string& chave) {
  for (const auto& k : CatalogoConfiguracao(nullptr, true))
    if (k.chave == chave) return k.descricao;
  return {};
}

void redescreve(db::Connection& c, const std::string& chave) {
  c.execute("UPDATE tconfiguracao SET Descricao = :pD WHERE Configuracao = :pC",
            {{"pD", descricaoDe(chave)}, {"pC", chave}});
}

// Changes only a row that exists: a key not yet in tconfiguracao matches nothing and raises no
// error. Steps that use this rely on the settings having been seeded before.
void gravaConfiguracao(db::Connection& c, const char* chave, const char* valor) {
  c.execute("UPDATE tconfiguracao SET Definicao = :pV WHERE Configuracao = :pC",
            {{"pV", std::string(valor)}, {"pC", std::string(chave)}});
}

// A six- or nine-digit document number as SQL: the text padded with zeros on the left,
// never cut.
std::string padSql(const std::string& expr, int largura) {
  const std::string n = std::to_string(largura);
  // The length test is needed because LPAD also shortens: LPAD('1234567', 6, '0') gives '123456'.
  // With it, '45' at width 6 becomes '000045' and '1234567' stays whole. `expr` is pasted into the
  // SQL as it stands, so it must be a column or expression written in the code, not user data.
  return "IF(CHAR_LENGTH(" + expr + ") < " + n + ", LPAD(" + expr + ", " + n + ", '0'), " + expr + ")";
}

// ------------------------------------------------------------------ seeds

void semeiaFaixa(db::Connection& c, const char* janela, const char* tabela, db::Param inicial, db::Param atual,
                 db::Param final_) {
  // The table name is the key of a number range. A range already there is left alone, whatever its
  // limits, so a repeated step can't reset a counter in use.
  if (!c.query("SELECT 1 FROM tfaixacontrole WHERE Tabela = :pT", {{"pT", std::string(tabela)}}).empty()) return;
  db::Params p{{"pJ", std::string(janela)}, {"pT", std::string(tabela)}};
  p.set("pI", inicial).set("pA", atual).set("pF", final_);
  c.execute("INSERT INTO tfaixacontrole (Janela, Tabela, Inicial, Atual, Final) VALUES (:pJ, :pT, :pI, :pA, :pF)", p);
}

// The product range used to live in three columns of the branch settings. Where those columns and
// a row exist, their values carry over to tfaixacontrole; otherwise the range starts with three
// NULLs.
void semeiaFaixaProduto(db::Connection& c) {
  db::Param ini = nullptr, atu = nullptr, fim = nullptr;
  if (temColunas(c, "tfilialconfigura", {"ProdutoConInicial", "ProdutoConAtual", "ProdutoConFinal"})) {
    auto r = c.query("SELECT ProdutoConInicial, ProdutoConAtual, ProdutoConFinal FROM tfilialconfigura LIMIT 1");
    if (!r.empty()) {
      auto get = [&](const char* n) -> db::Param {
        // A NULL limit stays NULL: read as a number it would become a real value of the range.
        return r[0][n].isNull() ? db::Param(nullptr) : db::Param(r[0][n].asInt());
      };
      ini = get("ProdutoConInicial"), atu = get("ProdutoConAtual"), fim = get("ProdutoConFinal");
    }
  }
  semeiaFaixa(c, "Cadastro de Produtos", "tproduto", ini, atu, fim);
}

void semeiaModem(db::Connection& c) {
  if (temTabela(c, "tmodem") && vazia(c, "tmodem"))
    c.execute("INSERT INTO tmodem (Modelo, Porta, Baud) VALUES (0, 'COM9', '115200')");
}

void semeiaRamoNegocio(db::Connection& c) {
  if (!temTabela(c, "tramonegocio") || !vazia(c, "tramonegocio")) return;
  std::optional<std::string> tipo;
  // The kind of system decides the first row: 'DES' gets a row of NULLs, and anything else,
  // including a missing column or a NULL, gets the line of business '01'. Either way the table is
  // no longer empty, so the seed doesn't run again.
  if (temColunas(c, "tconfigura", {"TipoSistema"}))
    tipo = umValor(c, "SELECT TipoSistema FROM tconfigura WHERE Controle = 1");
  if (tipo.value_or("") == "DES")
    c.execute("INSERT INTO tramonegocio (Codigo, Descricao) VALUES (NULL, NULL)");
  else
    c.execute("INSERT INTO tramonegocio (Codigo, Descricao) VALUES ('01', :pD)",
              {{"pD", std::string("Meu ramo é Centro Automotivo, Auto Center, Eletrica, Troca de oleo, "
                                  "Oficina Mecanica ou outros serv. em veiculos")}});
}

void semeiaNaturezaVenda(db::Connection& c) {
  if (!temColunas(c, "tnaturezaoperacao", {"NaturezaOperacao", "FinalidadeFiscal", "Padrao", "MovEstoque"})) return;
  // Tested before the nature is looked up, so one the user already has keeps its own purpose,
  // default and stock flags. Only a nature that was missing gets the flags below, through the key
  // the call answers.
  if (!c.query("SELECT 1 FROM tnaturezaoperacao WHERE NaturezaOperacao = 'VENDA DE MERCADORIA'").empty()) return;
  const int id = RetornaNaturezaOperacao(c, "VENDA DE MERCADORIA");
  c.execute("UPDATE tnaturezaoperacao SET FinalidadeFiscal = 'NORMAL', Padrao = 'S', MovEstoque = 'S' "
            "WHERE Controle = :pC",
            {{"pC", static_cast<std::int64_t>(id)}});
}

void semeiaCotacaoVendaDesc(db::Connection& c) {
  if (!temTabela(c, "tcotacaovendadesc")) return;
  const std::pair<const char*, const char*> textos[] = {
      {"L", "Verde: uma ou mais cotações realizadas pela loja local"},
      {"T", "Azul claro: uma ou mais cotações realizadas pelo telemarketing"},
      {"F", "Azul escuro: uma ou mais cotações realizadas por qualquer uma das filiais"},
      {"O", "Amarelo: duas ou mais cotações realizadas a partir de origens diferentes"}};
  for (const auto& [origem, texto] : textos) {
    // Each origin is checked by itself, so a table with some of the four colours gets only the
    // missing ones and texts already there are not rewritten.
    if (!c.query("SELECT 1 FROM tcotacaovendadesc WHERE Origem = :pO", {{"pO", std::string(origem)}}).empty())
      continue;
    c.execute("INSERT INTO tcotacaovendadesc (Origem, Descricao) VALUES (:pO, :pD)",
              {{"pO", std::string(origem)}, {"pD", std::string(texto)}});
  }
}

// The day classifications of the time clock, by their fixed keys.
void semeiaClassificacoes(db::Connection& c, int de, int ate) {
  if (!temTabela(c, "tpontoclassificacaojornada")) return;
  struct Cl {
    int controle;
    const char *codigo, *nome, *padrao, *descontar;
  };
  static const Cl lista[] = {
      {1, "100", "Trabalho normal", "S", "N"},      {2, "101", "Falta Não Abonada", "N", "S"},
      {3, "102", "Falta Abonada", "N", "N"},        {4, "103", "Licença Saúde", "N", "N"},
      {5, "105", "Banco de Horas", "N", "N"},       {6, "106", "Folga Não Remunerada", "N", "S"},
      {7, "107", "Folga Remunerada", "N", "N"},     {8, "108", "Férias", "N", "N"},
      {9, "109", "Suspensão", "N", "S"},            {10, "110", "Suspensão Governo", "N", "N"}};
  for (const auto& k : lista) {
    // Both ends count, so a call with 8 and 8 seeds exactly one row.
    if (k.controle < de || k.controle > ate) continue;
    const std::int64_t id = k.controle;
    if (!c.query("SELECT 1 FROM tpontoclassificacaojornada WHERE Controle = :pC", {{"pC", id}}).empty()) continue;
    c.execute("INSERT INTO tpontoclassificacaojornada (Controle, Codigo, Nome, Padrao, DescontarHoras) "
              "VALUES (:pC, :pCod, :pN, :pP, :pD)",
              {{"pC", id}, {"pCod", std::string(k.codigo)}, {"pN", std::string(k.nome)},
               {"pP", std::string(k.padrao)}, {"pD", std::string(k.descontar)}});
  }
}

void semeiaHorarios(db::Connection& c) {
  if (!temTabela(c, "tpontohorario")) return;
  struct H {
    const char *codigo, *nome, *tipoTrabalho, *carga, *e1, *s1, *e2, *s2, *inicio, *fim;
  };
  // The codes are what the weekday columns of semeiaEscalas refer to, so changing one here means
  // changing it there. The hours agree with the periods: 08:00 to 12:00 and 14:00 to 18:00 make
  // 08:00:00, and the Saturday morning alone makes 04:00:00. The 'F' rows have no times at all.
  static const H lista[] = {
      {"0001", "Comercial", "N", "08:00:00", "08:00:00", "12:00:00", "14:00:00", "18:00:00", "08:00:00", "18:00:00"},
      {"0002", "Sábado", "N", "04:00:00", "08:00:00", "12:00:00", nullptr, nullptr, "08:00:00", "12:00:00"},
      {"0003", "Domingo", "F", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
      {"0004", "Feriado", "F", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
  // Turns a missing time into SQL NULL; building a std::string from a null pointer would be
  // undefined behaviour.
  auto v = [](const char* s) { return s ? db::Param(std::string(s)) : db::Param(nullptr); };
  for (const auto& h : lista) {
    if (!c.query("SELECT 1 FROM tpontohorario WHERE Codigo = :pC", {{"pC", std::string(h.codigo)}}).empty()) continue;
    db::Params p{{"pC", std::string(h.codigo)}, {"pN", std::string(h.nome)}, {"pT", std::string(h.tipoTrabalho)}};
    p.set("pCH", v(h.carga)).set("pE1", v(h.e1)).set("pS1", v(h.s1)).set("pE2", v(h.e2)).set("pS2", v(h.s2));
    p.set("pI", v(h.inicio)).set("pF", v(h.fim));
    c.execute("INSERT INTO tpontohorario (Tipo, Codigo, Nome, TipoTrabalho, CargaHoraria, Entrada01, Saida01, "
              "Entrada02, Saida02, HoraInicioJornada, HoraFimJornada) "
              "VALUES ('F', :pC, :pN, :pT, :pCH, :pE1, :pS1, :pE2, :pS2, :pI, :pF)",
              p);
  }
}

void semeiaEscalas(db::Connection& c) {
  if (!temTabela(c, "tpontoescala")) return;
  const std::pair<std::int64_t, const char*> lista[] = {{1, "ADMINISTRAÇÃO"}, {2, "OPERACIONAL"}};
  for (const auto& [id, nome] : lista) {
    if (!c.query("SELECT 1 FROM tpontoescala WHERE Controle = :pC", {{"pC", id}}).empty()) continue;
    db::Params p{{"pC", id}, {"pN", std::string(nome)}};
    // The two scales differ only here: scale 2 works Saturdays on schedule '0002' and scale 1 has
    // none. Monday to Friday is '0001' for both, and Sunday stays NULL.
    p.set("pSab", id == 2 ? db::Param(std::string("0002")) : db::Param(nullptr));
    c.execute("INSERT INTO tpontoescala (Controle, Nome, DescontoHoraDia, DescontoDSR, CodigoHorarioDomingo, "
              "CodigoHorarioSegunda, CodigoHorarioTerca, CodigoHorarioQuarta, CodigoHorarioQuinta, "
              "CodigoHorarioSexta, CodigoHorarioSabado) "
              "VALUES (:pC, :pN, '08:00:00', '08:00:00', NULL, '0001', '0001', '0001', '0001', '0001', :pSab)",
              p);
  }
}

// Touches scale 2 only while it still bears the seeded name, so a name the user chose is kept.
// semeiaEscalas looks for the key and not the name, so the renamed row isn't seeded a second time.
void renomeiaEscalaOperacional(db::Connection& c) {
  if (temTabela(c, "tpontoescala"))
    c.execute("UPDATE tpontoescala SET Nome = 'OPERACIONAL T1' WHERE Controle = 2 AND Nome = 'OPERACIONAL'");
}

void semeiaNfse(db::Connection& c) {
  if (temColunas(c, "tnfse", {"Descricao"}) && vazia(c, "tnfse"))
    c.execute("INSERT INTO tnfse (Descricao) VALUES ('Configurações Fiscais')");
}

// The NF-e settings row with the cryptographic choices of the NF-e component as it is
// configured by this build (the Windows store, its HTTP layer and the XML signer over
// TLS 1.2).
void semeiaNfe(db::Connection& c) {
  if (!temColunas(c, "tnfe", {"SSLLib", "SSLCryptLib", "SSLHttpLib", "SSLXmlSignLib", "SSLType"}) || !vazia(c, "tnfe"))
    return;
  c.execute("INSERT INTO tnfe (SSLLib, SSLCryptLib, SSLHttpLib, SSLXmlSignLib, SSLType) "
            "VALUES ('libWinCrypt', 'cryWinCrypt', 'httpWinHttp', 'xsLibXml2', 'LT_TLSv1_2')");
}

void semeiaNfce(db::Connection& c) {
  if (temColunas(c, "tnfce", {"Ambiente"}) && vazia(c, "tnfce"))
    c.execute("INSERT INTO tnfce (Ambiente) VALUES ('HOMOLOGACAO')");
}

void semeiaContador(db::Connection& c) {
  // An empty column list with empty values inserts one row made of defaults, so the table has a
  // row to be edited.
  if (temTabela(c, "tcontador") && vazia(c, "tcontador")) c.execute("INSERT INTO tcontador () VALUES ()");
}

void semeiaMdfe(db::Connection& c) {
  if (!temColunas(c, "tmdfe", {"Ambiente", "Emissao"}) || !vazia(c, "tmdfe")) return;
  db::Param amb = nullptr, emi = nullptr;
  // The environment and emission kind start as those of the first NF-e settings row, so this seed
  // must come after semeiaNfe and after changes to these two fields. A missing row, column or
  // value leaves NULL.
  if (temColunas(c, "tnfe", {"Ambiente", "Emissao"})) {
    auto r = c.query("SELECT Ambiente, Emissao FROM tnfe ORDER BY Controle LIMIT 1");
    if (!r.empty()) {
      if (!r[0]["Ambiente"].isNull()) amb = r[0]["Ambiente"].asString();
      if (!r[0]["Emissao"].isNull()) emi = r[0]["Emissao"].asString();
    }
  }
  db::Params p;
  p.set("pA", amb).set("pE", emi);
  c.execute("INSERT INTO tmdfe (Ambiente, Emissao) VALUES (:pA, :pE)", p);
}

// Cycle 1 of the cash desk, open, with every cash entry in it: for a database that kept
// cash entries before the cycles existed. A new database gets none.
void semeiaCicloCaixa(db::Connection& c) {
  // An existing cycle stops everything, the final UPDATE included. That matters because the UPDATE
  // has no WHERE and would pull entries of later cycles into this one.
  if (!temTabela(c, "tcaixaabertfecham") || !vazia(c, "tcaixaabertfecham")) return;
  db::Param usuario = nullptr;
  if (temColunas(c, "tpapel", {"AcessoCompleto"}) && temColunas(c, "tusuario", {"Papel"})) {
    // The opening user is the first one whose role has full access, taken by lowest role key and
    // then lowest user key. Without such a user the cycle is opened with a NULL user.
    auto u = umValor(c,
                     "SELECT u.Controle FROM tusuario u JOIN tpapel p ON p.Controle = u.Papel "
                     "WHERE p.AcessoCompleto = 'S' ORDER BY p.Controle, u.Controle LIMIT 1");
    if (u) usuario = static_cast<std::int64_t>(std::stoll(*u));
  }
  // Fallback opening moment, used when cash entry 1 is absent or has no usable date. Otherwise the
  // cycle opens at the date and time of that entry.
  rtl::Date data{2018, 8, 28};
  rtl::Time hora{14, 0, 0, 0};
  if (temColunas(c, "tcaixa", {"Data", "Hora"})) {
    auto r = c.query("SELECT Data, Hora FROM tcaixa WHERE Controle = 1");
    if (!r.empty() && !r[0]["Data"].isNull() && !r[0]["Hora"].isNull()) {
      const rtl::Date d = r[0]["Data"].asDate();
      // MySQL can hold the zero date '0000-00-00', which isn't NULL but has year 0; it is treated
      // as no date.
      if (d.year != 0) {
        data = d;
        hora = r[0]["Hora"].asTime();
      }
    }
  }
  db::Params p{{"pD", data}, {"pH", hora}};
  p.set("pU", usuario);
  // The key is taken from the insert and not assumed to be 1, since an emptied table may go on
  // counting from a higher number.
  const auto id = static_cast<std::int64_t>(
      c.execute("INSERT INTO tcaixaabertfecham (UsuarioAbertura, DataAbertura, HoraAbertura, Status) "
                "VALUES (:pU, :pD, :pH, 'Aberto')",
                p)
          .lastInsertId);
  if (temColunas(c, "tcaixa", {"CaixaAbertFecham"}))
    c.execute("UPDATE tcaixa SET CaixaAbertFecham = :pC", {{"pC", id}});
}

// ------------------------------------------------------------------ reference downloads

// Fetched through the cloud transfer, checked against the checksum published with it,
// run by the command-line client.
void baixaEExecuta(ContextoAtualizacao& ctx, const std::string& arquivo, const std::string& oque) {
  // The order is fetch, check, run: nothing reaches the database before the checksum agrees. The
  // failures raised here are plain runtime errors and not database errors, so ErroToleravel
  // answers false for them.
  auto wait = ui::openWait("Efetuando download " + oque + " aguarde...");
  ui::service().processEvents();
  if (!ctx.baixaScript) throw std::runtime_error(kOffline);
  ScriptBaixado s = ctx.baixaScript(arquivo);
  // Lower-cased because hexadecimal digits may be published in either case and the comparison is
  // by text: 'AB12' and 'ab12' are the same sum.
  std::string esperado = s.sha256;
  std::transform(esperado.begin(), esperado.end(), esperado.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  // A script published without a checksum is refused like one that doesn't match; an empty sum
  // never means "skip the check".
  if (esperado.empty() || Sha256Arquivo(s.arquivo) != esperado)
    throw std::runtime_error("O arquivo " + arquivo +
                             " não confere com a soma de verificação publicada pelo servidor e não foi executado.");
  wait->setMessage("Executando script " + oque + " aguarde...");
  ui::service().processEvents();
  // The callback lets the window process its events while the client runs; without it the screen
  // would look frozen during a long script.
  auto r = ExecutaScriptMysql(ctx.conexao.params(), s.arquivo, [] { ui::service().processEvents(); });
  if (!r.ok) throw std::runtime_error("Script " + arquivo + " não foi executado: " + r.erro);
  wait->setMessage("Script executado com sucesso.");
  ui::service().processEvents();
}

// A download whose failure the step survives: reported, then the step goes on.
Acao downloadIgnorado(std::string arquivo, std::string oque) {
  // The strings are captured by value because the step runs long after the catalogue was built,
  // when the parameters of this function no longer exist.
  return [arquivo, oque](ContextoAtualizacao& ctx) {
    try {
      baixaEExecuta(ctx, arquivo, oque);
    } catch (const std::exception& e) {
      ui::showError("executar o script " + arquivo, e.what());
    }
  };
}

// Unlike downloadIgnorado, lets the failure out to whoever runs the step, whose guard then decides
// what happens.
Acao download(std::string arquivo, std::string oque) {
  return [arquivo, oque](ContextoAtualizacao& ctx) { baixaEExecuta(ctx, arquivo, oque); };
}

// ------------------------------------------------------------------ moves and fixes

// Seven-character plates of three letters and four digits become "ABC-1234".
void reescrevePlacas(db::Connection& c) {
  auto wait = ui::openWait("Selecionando placas com grafia fora do padrão aguarde...");
  ui::service().processEvents();
  // The sales, orders, counter sales and their items keep their own copy of the plate, so all of
  // them are rewritten alike. 'abc1234' becomes 'ABC-1234' everywhere, and the vehicle and its
  // documents still match by plate.
  for (const char* t : {"tveic", "tvenda", "titemvenda", "torc", "titemorc", "tbalc", "titembalc"}) {
    if (!temColunas(c, t, {"Placa"})) continue;
    c.execute("UPDATE " + std::string(t) +
              " SET Placa = CONCAT(UPPER(LEFT(Placa, 3)), '-', RIGHT(Placa, 4)) "
              "WHERE CHAR_LENGTH(Placa) = 7 AND Placa REGEXP '^[A-Za-z]{3}[0-9]{4}$'");
  }
  // The deletion must come after the rewriting: a good old plate such as 'ABC1234' has seven
  // characters and would be deleted if it hadn't yet grown to eight. 'AB-123' goes, 'ABC1D23'
  // stays, and a text of eight characters or more isn't examined. Only the vehicle register loses
  // rows; the documents keep whatever plate they have.
  if (!temColunas(c, "tveic", {"Placa"})) return;
  wait->setMessage("Excluindo placas com caracteres fora do padrão aguarde...");
  ui::service().processEvents();
  // The vehicles of plates in the later national format ("ABC1D23") are kept.
  c.execute("DELETE FROM tveic WHERE Placa IS NULL OR (CHAR_LENGTH(Placa) < 8 AND "
            "NOT (CHAR_LENGTH(Placa) = 7 AND Placa REGEXP '^[A-Za-z]{3}[0-9][A-Za-z][0-9]{2}$'))");
}

// Queues one 'I' entry in texportageral for each row of `origem`. `tabela` travels as a bound
// value, while `item` is SQL pasted into the SELECT, which allows a column or an expression:
// CONCAT(Documento, Numero) turns 'NC' and '000012' into 'NC000012'.
void enfileiraNuvem(db::Connection& c, const char* tabela, const std::string& origem, const std::string& item) {
  if (!temTabela(c, origem)) return;
  c.execute("INSERT INTO texportageral (Tabela, Item, Acao) SELECT :pT, " + item + ", 'I' FROM " +
                db::quoteIdentifier(origem) + " ORDER BY Controle",
            {{"pT", std::string(tabela)}});
}

// Sales whose stored fiscal documents are of two or more kinds become "MIXTO", with the
// kinds in storage order in NumFiscal.
void marcaVendasMixto(ContextoAtualizacao& ctx, const std::string& condicao) {
  auto& c = ctx.conexao;
  if (!temColunas(c, "tvenda", {"Documento", "Numero", "DocFiscal", "NumFiscal"}) ||
      !temColunas(c, "tarquivofiscal", {"DocOrigem", "NumOrigem", "DocFiscal"}))
    return;
  auto wait = ui::openWait("Selecionando vendas de DocFiscal MIXTO aguarde...");
  ui::service().processEvents();
  db::Result vendas;
  try {
    vendas = c.query("SELECT Documento, Numero FROM tvenda WHERE " + condicao + " ORDER BY Numero");
  } catch (const std::exception& e) {
    MostraFalha(ctx, "selecionar em tvenda DocFiscal MIXTO ou NF-E", true, e.what());
    // The box has already been shown with its support lines, so the error goes on under a type of
    // its own that tells this apart from a failure nobody has seen.
    throw FalhaMostrada(e.what());
  }
  for (const auto& v : vendas) {
    try {
      const db::Params chave{{"pD", v["Documento"].asString()}, {"pN", v["Numero"].asString()}};
      // Grouping leaves one row per kind, and the lowest key of each kind gives the order in which
      // the kinds were first stored. Files without a kind are left out, so they can't make a sale
      // look mixed.
      auto tipos = c.query("SELECT DocFiscal FROM tarquivofiscal WHERE DocOrigem = :pD AND NumOrigem = :pN "
                           "AND DocFiscal IS NOT NULL GROUP BY DocFiscal ORDER BY MIN(Controle)",
                           chave);
      // With no kind or just one the sale isn't mixed and keeps its present document.
      if (tipos.size() < 2) continue;
      std::string num;
      for (const auto& t : tipos) num += (num.empty() ? "" : " ") + t["DocFiscal"].asString();
      db::Params p = chave;
      p.set("pF", num);
      c.execute("UPDATE tvenda SET DocFiscal = 'MIXTO', NumFiscal = :pF WHERE Documento = :pD AND Numero = :pN", p);
    } catch (const std::exception& e) {
      // A failure on one sale shows its box and the loop goes on, so the remaining sales are still
      // marked.
      MostraFalha(ctx, "atualizar NumFiscal em tvenda", true, e.what());
    }
  }
}

// Maintenance dates of sold items from today on move to the next working day.
void moveAgendamentos(ContextoAtualizacao& ctx) {
  auto& c = ctx.conexao;
  if (!temColunas(c, "titemvenda", {"Agendamento"})) return;
  auto wait = ui::openWait("Selecionando agendamentos da manutenção agendada aguarde...");
  ui::service().processEvents();
  // Past dates are left as they were, since they record when the maintenance was due; today itself
  // is included.
  auto itens = c.query("SELECT Controle, Agendamento FROM titemvenda WHERE Agendamento >= CURDATE() ORDER BY Controle");
  for (const auto& i : itens) {
    const rtl::Date d = i["Agendamento"].asDate();
    const rtl::Date util = lib::RetornaProximoDiaUtil(d);
    // A date that comes back unchanged needs no write, so only dates that really move cost an
    // UPDATE.
    if (util == d) continue;
    c.execute("UPDATE titemvenda SET Agendamento = :pD WHERE Controle = :pC",
              {{"pD", util}, {"pC", i["Controle"].asInt()}});
  }
}

// Supplier credits take the fiscal document of the purchase or complementary note they
// came from.
void documentoFiscalCreditos(db::Connection& c) {
  if (!temColunas(c, "tcreditor", {"DocOrigem", "NumOrigem", "DocFiscal", "NumFiscal"})) return;
  auto wait = ui::openWait("Selecionando creditos a receber do fornecedor aguarde...");
  ui::service().processEvents();
  // A credit is matched by the origin pair, document and number together. Credits with no match in
  // either table keep their fiscal fields, because the join updates only rows that found a
  // partner.
  for (const char* origem : {"tcompras", "tcompl"}) {
    if (!temColunas(c, origem, {"Documento", "Numero", "DocFiscal", "NumFiscal"})) continue;
    c.execute("UPDATE tcreditor r JOIN " + std::string(origem) +
              " o ON o.Documento = r.DocOrigem AND o.Numero = r.NumOrigem "
              "SET r.DocFiscal = o.DocFiscal, r.NumFiscal = o.NumFiscal");
  }
}

// ------------------------------------------------------------------ the catalogue

std::map<std::string, std::vector<Passo>> construir() {
  std::map<std::string, std::vector<Passo>> p;
  // Adds an ordinary step. The guard is Ignora unless the entry says otherwise, so a step whose
  // failure must not be passed over has to name another guard.
  auto add = [&](const char* v, Acao a, Guarda g = Guarda::Ignora) {
    Passo x;
    x.guarda = g;
    x.acao = std::move(a);
    p[v].push_back(std::move(x));
  };
  // Adds a step flagged to run ahead of the version's table changes. Renames need this: the old
  // table must leave its name before a new table is created under it. Columns are also widened
  // here before longer values are written.
  auto antes = [&](const char* v, Acao a) {
    Passo x;
    x.acao = std::move(a);
    x.antesDasTabelas = true;
    p[v].push_back(std::move(x));
  };
  // Adds a step whose failure is shown in a box: `frase` names the action, `suporte` asks for the
  // support telephone lines and `encerra` marks the failure as one that ends the chain.
  auto comMensagem = [&](const char* v, const char* frase, bool suporte, bool encerra, Acao a) {
    Passo x;
    x.guarda = Guarda::Mensagem;
    x.acao = std::move(a);
    x.frase = frase;
    x.suporte = suporte;
    x.encerra = encerra;
    p[v].push_back(std::move(x));
  };
  // A statement that runs where its table has the columns it names.
  auto sqlSe = [](std::string tabela, std::initializer_list<const char*> cols, std::string s) {
    // The list is copied into a vector because an initializer_list only refers to a temporary
    // array, which is gone by the time the step runs. The column names themselves are literals and
    // live as long as the program.
    std::vector<const char*> v(cols);
    return [tabela, v, s](ContextoAtualizacao& ctx) {
      if (!temTabela(ctx.conexao, tabela)) return;
      for (const char* col : v)
        if (!temColunas(ctx.conexao, tabela, {col})) return;
      ctx.conexao.execute(s);
    };
  };
  // Runs the statement with no look at the schema first, so it suits tables that every upgraded
  // database is expected to have.
  auto sql = [](std::string s) { return [s](ContextoAtualizacao& ctx) { ctx.conexao.execute(s); }; };

  // --- 1.0.1
  add("1.0.1.7", download("tbancos.sql", "do cadastro de bancos"), Guarda::Nenhuma);
  add("1.0.1.9", sqlSe("tcontasp", {"Total", "Valor"}, "UPDATE tcontasp SET Total = Valor"));
  add("1.0.1.12", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    // First the old columns are copied to their new names, then the numbers are padded in a second
    // statement, which reads NumFiscal as the first one left it. '1234' becomes '000001234', and
    // sales without a fiscal number don't become 'NF-E'.
    if (temColunas(c, "tvenda", {"NumeroNF", "NumFiscal", "Impressa", "Finalizada", "Frete", "TipoFrete"}))
      c.execute("UPDATE tvenda SET NumFiscal = NumeroNF, Finalizada = Impressa, TipoFrete = Frete");
    if (temColunas(c, "tvenda", {"NumFiscal", "DocFiscal"}))
      c.execute("UPDATE tvenda SET DocFiscal = 'NF-E', NumFiscal = " + padSql("NumFiscal", 9) +
                " WHERE NumFiscal IS NOT NULL AND NumFiscal <> ''");
  });
  antes("1.0.1.21", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    // Renames only while the new name is free, since RENAME TABLE fails on an existing target. Run
    // again, the step does nothing.
    if (temTabela(c, "ttipovenda") && !temTabela(c, "ttipopagamento"))
      c.execute("RENAME TABLE ttipovenda TO ttipopagamento");
  });
  add("1.0.1.21", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    if (temColunas(c, "ttipopagamento", {"Janela"})) {
      c.execute("UPDATE ttipopagamento SET Janela = 'CONTAS' WHERE Janela = 'SIM'");
      c.execute("UPDATE ttipopagamento SET Janela = 'NENHUM' WHERE Janela = 'NãO'");
    }
    if (temColunas(c, "ttipopagamento", {"MeioPgtFiscal"}))
      c.execute("UPDATE ttipopagamento SET MeioPgtFiscal = 'OUTROS'");
    if (temColunas(c, "trecebimento", {"Documento"})) c.execute("UPDATE trecebimento SET Documento = 'NC'");
  });
  add("1.0.1.24", [](ContextoAtualizacao& ctx) { semeiaNaturezaVenda(ctx.conexao); });
  add("1.0.1.28", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    if (!temColunas(c, "tprodutocodsim", {"Produto", "CodigoFabricante"})) return;
    std::string uniao;
    // The six supplier code columns become rows: product 7 with 'A' in column 1 and 'B' in column
    // 3 gives (7, 'A') and (7, 'B'). The number n exists only to keep the column order within each
    // product, and columns a database lacks are left out of the union.
    for (int n = 1; n <= 6; ++n) {
      const std::string col = "CodigoFornecedor" + std::to_string(n);
      if (!temColunas(c, "tproduto", {col.c_str()})) continue;
      uniao += std::string(uniao.empty() ? "" : " UNION ALL ") + "SELECT Controle, " + col + " AS Codigo, " +
               std::to_string(n) + " AS n FROM tproduto WHERE " + col + " IS NOT NULL AND " + col + " <> ''";
    }
    if (uniao.empty()) return;
    c.execute("INSERT INTO tprodutocodsim (Produto, CodigoFabricante) SELECT Controle, Codigo FROM (" + uniao +
              ") x ORDER BY Controle, n");
  });
  add("1.0.1.29", download("marcamodeloveic.sql", "das marcas e modelos de veiculos"), Guarda::Nenhuma);
  add("1.0.1.30", download("ano_modelo.sql", "de anos dos modelos de veiculos"), Guarda::Nenhuma);
  // Of vehicles with the same plate only the one with the highest key stays: keys 5, 9 and 12
  // leave 12. NULL plates never equal each other, so those rows are untouched here.
  add("1.0.1.32", sqlSe("tveic", {"Placa"},
                        "DELETE a FROM tveic a JOIN tveic b ON a.Placa = b.Placa AND a.Controle < b.Controle"));
  add("1.0.1.40", downloadIgnorado("tcepregiao.sql", "de associação Cep / Região"));
  add("1.0.1.42", sqlSe("tfilialregracompraproduto", {"Regra"}, "DELETE FROM tfilialregracompraproduto WHERE Regra IS NULL"));
  add("1.0.1.43", sqlSe("tproduto", {"Qtd"}, "UPDATE tproduto SET Qtd = '0' WHERE Qtd IS NULL"));
  add("1.0.1.44", sqlSe("tveic", {"KmMediaDia"}, "UPDATE tveic SET KmMediaDia = '55' WHERE KmMediaDia = '' OR KmMediaDia IS NULL"));
  add("1.0.1.44", sqlSe("tveic", {"Placa"}, "DELETE FROM tveic WHERE Placa IS NULL OR Placa = ''"));
  add("1.0.1.48", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    semeiaFaixaProduto(c);
    semeiaFaixa(c, "Cadastro de Associação Medida, Modelo de Veiculo", "tmedidamodelo", nullptr, nullptr, nullptr);
    if (temColunas(c, "tveic", {"Placa"})) c.execute("UPDATE tveic SET Placa = NULL WHERE Placa = ''");
    if (temColunas(c, "tveic", {"KmMediaDia"})) c.execute("UPDATE tveic SET KmMediaDia = '55' WHERE KmMediaDia = '0'");
    if (temTabela(c, "tmedidamodelo")) c.execute("DELETE FROM tmedidamodelo");
  });
  // Seeds the settings keys in their first form. The UPDATE statements on tconfiguracao further
  // down change only keys that are already there, so this has to come before them.
  add("1.0.1.50", [](ContextoAtualizacao& ctx) { SemeiaConfiguracoes(ctx.conexao, false); });
  add("1.0.1.52", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    if (!temColunas(c, "tproduto", {"DataUltimaVenda"}) || !temColunas(c, "titemvenda", {"Produto", "Data"})) return;
    // The last sale date is worked out from all sold items in one grouped query. Products that
    // were never sold have no row in it and keep the date they had.
    c.execute("UPDATE tproduto p JOIN (SELECT Produto, MAX(Data) AS d FROM titemvenda WHERE Data IS NOT NULL "
              "GROUP BY Produto) v ON v.Produto = p.Controle SET p.DataUltimaVenda = v.d");
  });
  add("1.0.1.55", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    if (!temColunas(c, "tcompras", {"Documento", "Numero", "DocFiscal", "NumFiscal"})) return;
    // A purchase 'NF-E' '000123' with key 45 first saves that pair as its fiscal document. Its
    // items then move to 'COM' '000045', and the purchase itself follows last. The items must go
    // before the purchase because the join still needs the old pair. Skipping rows that are
    // already 'COM' keeps a repeated run from overwriting the saved fiscal pair.
    c.execute("UPDATE tcompras SET DocFiscal = Documento, NumFiscal = Numero WHERE Documento <> 'COM'");
    if (temColunas(c, "titemcompra", {"Documento", "Numero"}))
      c.execute("UPDATE titemcompra i JOIN tcompras o ON o.Documento = i.Documento AND o.Numero = i.Numero "
                "SET i.Documento = 'COM', i.Numero = " + padSql("CAST(o.Controle AS CHAR)", 6));
    c.execute("UPDATE tcompras SET Documento = 'COM', Numero = " + padSql("CAST(Controle AS CHAR)", 6));
  });
  add("1.0.1.56", [](ContextoAtualizacao& ctx) { semeiaModem(ctx.conexao); });
  add("1.0.1.59", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    if (!temColunas(c, "tcontasr", {"Documento", "Numero", "DocOrigem", "NumOrigem"})) return;
    // The old pair is kept as the origin before the account gets its own number from its key. Rows
    // already numbered 'CR' are skipped, so a second run doesn't make an account its own origin.
    c.execute("UPDATE tcontasr SET DocOrigem = Documento, NumOrigem = Numero WHERE Documento <> 'CR'");
    c.execute("UPDATE tcontasr SET Documento = 'CR', Numero = " + padSql("CAST(Controle AS CHAR)", 6));
  });
  add("1.0.1.62", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    if (!temColunas(c, "tcontasp", {"Documento", "Numero", "DocOrigem", "NumOrigem"})) return;
    if (temColunas(c, "tcompras", {"Documento", "Numero", "DocFiscal", "NumFiscal"}))
      c.execute("UPDATE tcontasp p JOIN tcompras o ON o.DocFiscal = p.Documento AND o.NumFiscal = p.Numero "
                "SET p.DocOrigem = o.Documento, p.NumOrigem = o.Numero WHERE p.Documento <> 'CP'");
    c.execute("UPDATE tcontasp SET Documento = 'CP', Numero = " + padSql("CAST(Controle AS CHAR)", 6));
  });
  add("1.0.1.69", downloadIgnorado("cnv.sql", "do cadastro nacional de veiculos"));
  // The users of the old layout keep their table under its old name.
  antes("1.0.1.73", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    // The missing Papel column is what identifies the old layout. A table already in the new
    // layout is left alone, and an existing tusuarioantigo is not replaced.
    if (temTabela(c, "tusuario") && !temColunas(c, "tusuario", {"Papel"}) && !temTabela(c, "tusuarioantigo"))
      c.execute("RENAME TABLE tusuario TO tusuarioantigo");
  });
  // Without its first user nobody could log in: a failed seed shows its box and stops
  // the chain, so that the next start seeds it again.
  comMensagem("1.0.1.73", "cadastrar usuario ADMIN", false, true, [](ContextoAtualizacao& ctx) {
    acesso::SemeiaAdministrador(ctx.conexao, ctx.senhaFabrica);
  });
  add("1.0.1.77", [](ContextoAtualizacao& ctx) { semeiaCotacaoVendaDesc(ctx.conexao); });
  add("1.0.1.87", [](ContextoAtualizacao& ctx) { redescreve(ctx.conexao, "RelatorioVendaDiaTotalMoProd"); });
  add("1.0.1.89", [](ContextoAtualizacao& ctx) {
    // Only the first seven classifications belong to this version. The schedules go before the
    // scales, whose weekday columns hold the schedule codes.
    semeiaClassificacoes(ctx.conexao, 1, 7);
    semeiaHorarios(ctx.conexao);
    semeiaEscalas(ctx.conexao);
  });
  add("1.0.1.91", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    c.execute("UPDATE tfilial SET Porta = 3306");
    if (!temColunas(c, "ttelemarketing", {"Porta", "Senha"})) return;
    c.execute("UPDATE ttelemarketing SET Porta = 3310");
    // The installation's telemarketing password, sealed like every stored password; an
    // installation without one leaves the rows' passwords as they are.
    if (!ctx.senhaTelemarketing.empty())
      c.execute("UPDATE ttelemarketing SET Senha = :pS", {{"pS", secrets::seal(ctx.senhaTelemarketing)}});
  });
  add("1.0.1.99", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    semeiaFaixa(c, "Cadastro de Natureza de Operação", "tnaturezaoperacao", nullptr, nullptr, nullptr);
    // The nature is given by its literal key 1, not looked up by name.
    if (temColunas(c, "tvenda", {"DocFiscal", "NaturezaOperacao"}))
      c.execute("UPDATE tvenda SET NaturezaOperacao = 1 WHERE DocFiscal = 'NF-E'");
  });
  add("1.0.1.100", sql("UPDATE tconfiguracao SET Definicao = 'NAO' WHERE Configuracao IN "
                       "('MalaSMSAniversariantesAuto', 'MalaSMSManutencaoAgendadaAuto', 'MalaSMSBoasVindasAuto')"));

  // --- 1.0.2
  add("1.0.2.0", sql("UPDATE tconfiguracao SET Definicao = 'NAO' WHERE Configuracao IN "
                     "('ContaReceberObrigatorioOrigem', 'ContaPagarObrigatorioOrigem')"));
  add("1.0.2.2", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    auto senha = umValor(c, "SELECT Senha FROM tconfigemail WHERE Controle = 1");
    // Reads only row 1 but writes every row: 'N' when that row has a password of its own, 'S' when
    // it is NULL, empty or missing.
    c.execute("UPDATE tconfigemail SET Padrao = :pP", {{"pP", std::string(senha && !senha->empty() ? "N" : "S")}});
  });
  add("1.0.2.2", sqlSe("tempresa", {"Controle"}, "UPDATE tempresa SET Controle = 1"));
  // Row 92 of the old numbering is the branch module's key of the default salesperson of
  // shared complementary notes; a database numbered otherwise keeps its rows.
  add("1.0.2.3", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    // With the key already present there is nothing to rename, and going on could leave two rows
    // of the same name. The key number and the module must both match below, so another setting
    // that happens to be row 92 isn't renamed.
    if (!c.query("SELECT 1 FROM tconfiguracao WHERE Configuracao = 'FilialCompNotaComplementarVendedorPadrao'").empty())
      return;
    c.execute("UPDATE tconfiguracao SET Configuracao = 'FilialCompNotaComplementarVendedorPadrao', Descricao = :pD "
              "WHERE Controle = 92 AND Modulo = 'Gerenciamento de Filiais'",
              {{"pD", descricaoDe("FilialCompNotaComplementarVendedorPadrao")}});
  });
  add("1.0.2.7", [](ContextoAtualizacao& ctx) {
    try {
      baixaEExecuta(ctx, "fipe_completo_26092017.sql", "da tabela de veiculos atualizada");
    } catch (const std::exception& e) {
      ui::showError("executar o script fipe_completo_26092017.sql", e.what());
      // Leaves before the table date is recorded, so a download that failed isn't taken for the
      // table of 2017-09-26.
      return;
    }
    auto& c = ctx.conexao;
    // An UPDATE on an empty table changes nothing, so a row is made first to hold the date.
    if (c.query("SELECT 1 FROM tconf LIMIT 1").empty()) c.execute("INSERT INTO tconf (Fipe) VALUES (NULL)");
    c.execute("UPDATE tconf SET Fipe = '2017-09-26'");
  });
  add("1.0.2.12", sqlSe("titemvenda", {"MovSucata"}, "UPDATE titemvenda SET MovSucata = NULL WHERE MovSucata = 'N'"));
  add("1.0.2.17", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    if (temColunas(c, "tnaturezaoperacao", {"Tipo"})) c.execute("UPDATE tnaturezaoperacao SET Tipo = 'AMBAS'");
    if (temColunas(c, "tnaturezaoperacao", {"Padrao"}))
      c.execute("UPDATE tnaturezaoperacao SET Padrao = NULL WHERE Padrao IS NULL OR Padrao <> 'S'");
  });
  // The carnet and interest buttons left these screens; their grants go with them.
  add("1.0.2.20", [](ContextoAtualizacao& ctx) {
    const char* onde =
        "Nome IN ('Botao Gerar Carne', 'Botao Aplica Juros') AND "
        "Formulario IN ('TF_CreditoR', 'TF_GarantiaR', 'TF_Inversao', 'TF_InversaoEspecial')";
    // The grants go first because they are found through the functions: once the rows of tfuncao
    // are gone, the subquery finds nothing and the grants would stay behind as orphans.
    ctx.conexao.execute(std::string("DELETE FROM tpapelfuncao WHERE Funcao IN (SELECT Controle FROM tfuncao WHERE ") +
                        onde + ")");
    ctx.conexao.execute(std::string("DELETE FROM tfuncao WHERE ") + onde);
  });
  add("1.0.2.23", [](ContextoAtualizacao& ctx) {
    // Puts every customer and product in the export queue by key, one insert entry each.
    enfileiraNuvem(ctx.conexao, "tcli", "tcli", "Controle");
    enfileiraNuvem(ctx.conexao, "tproduto", "tproduto", "Controle");
  });
  add("1.0.2.24", sqlSe("tpontofechamentojornada", {"DataFechamento"},
                        "DELETE FROM tpontofechamentojornada WHERE DataFechamento > CURDATE()"));
  add("1.0.2.25", [](ContextoAtualizacao& ctx) { semeiaRamoNegocio(ctx.conexao); });
  add("1.0.2.28", [](ContextoAtualizacao& ctx) {
    semeiaFaixa(ctx.conexao, "Cadastro de Conta do Caixa", "tcaixaconta", nullptr, nullptr, nullptr);
  });
  add("1.0.2.30", sqlSe("tcaixaconta", {"Data"}, "UPDATE tcaixaconta SET Data = '2018-01-25'"));
  add("1.0.2.39", [](ContextoAtualizacao& ctx) { semeiaNfse(ctx.conexao); });
  add("1.0.2.42", [](ContextoAtualizacao& ctx) {
    // The row is renamed in place, so the user's choice in Definicao survives. The description is
    // fetched afterwards because redescreve looks the row up under its new name.
    ctx.conexao.execute(
        "UPDATE tconfiguracao SET Configuracao = 'ProdutoDestacaVermelhoVendaNaoRealizada' "
        "WHERE Configuracao = 'ProdutoDestacaVendaNaoRealizada'");
    redescreve(ctx.conexao, "ProdutoDestacaVermelhoVendaNaoRealizada");
  });
  add("1.0.2.44", sql("UPDATE tconfiguracao SET Modulo = 'Frente de Caixa' WHERE Configuracao = 'FrenteCaixaImprimeCupomSemPerguntar'"));
  // The invoices of the first layout of tnfe stay aside when the settings table takes
  // the name.
  antes("1.0.2.45", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    // The missing SSLLib column tells the old invoice table from the new settings table. Only the
    // old one is moved, and only while the name tnfeantiga is free.
    if (temTabela(c, "tnfe") && !temColunas(c, "tnfe", {"SSLLib"}) && !temTabela(c, "tnfeantiga"))
      c.execute("RENAME TABLE tnfe TO tnfeantiga");
  });
  add("1.0.2.45", [](ContextoAtualizacao& ctx) { semeiaNfe(ctx.conexao); });
  add("1.0.2.46", sql("UPDATE tconfiguracao SET Modulo = 'Lancamento de Caixa' WHERE Configuracao = 'DefiniContaCaixaMovIntegralDinheiro'"));
  add("1.0.2.46", [](ContextoAtualizacao& ctx) { semeiaCicloCaixa(ctx.conexao); });
  add("1.0.2.50", [](ContextoAtualizacao& ctx) {
    ctx.conexao.execute(
        "UPDATE tconfiguracao SET Configuracao = 'CorrigiDadosBasicoCadastroProdutoBaseNuvem' "
        "WHERE Configuracao = 'CorrigiDurabilidadeCadastroProdutoBaseNuvem'");
    redescreve(ctx.conexao, "CorrigiDadosBasicoCadastroProdutoBaseNuvem");
  });
  add("1.0.2.50", sql("UPDATE tconfiguracao SET Modulo = 'Nuvem' WHERE Configuracao = 'PermitiCadastraConsultaProdutoBaseNuvem'"));
  // Changes the stored letter only, so sales with other values of Pgt are untouched.
  add("1.0.2.58", sqlSe("tvenda", {"Pgt"}, "UPDATE tvenda SET Pgt = 'T' WHERE Pgt = 'S'"));
  add("1.0.2.69", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    // A single stored fingerprint shows that a reader is in use, so the reader model is set
    // without asking. It goes to the settings file for later starts, when a writer was supplied,
    // and to the context for the current run.
    if (!c.query("SELECT 1 FROM tusuario WHERE BiometriaDedo IS NOT NULL LIMIT 1").empty()) {
      if (ctx.gravaIni) ctx.gravaIni("Leitor Biometrico", "Digital", "DigitalPersona");
      ctx.LeitorBimetricoDigital = "DigitalPersona";
    }
    semeiaContador(c);
  });
  add("1.0.2.70", [](ContextoAtualizacao& ctx) { reescrevePlacas(ctx.conexao); });
  comMensagem("1.0.2.70", "cadastrar usuario VORLEN", false, true, [](ContextoAtualizacao& ctx) {
    acesso::SemeiaSuporte(ctx.conexao, ctx.senhaSuporte);
  });
  add("1.0.2.78", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    semeiaNfce(c);
    if (temColunas(c, "tnfe", {"Numero", "Emissao"}) && temColunas(c, "tempresa", {"NFe"})) {
      // The NF-e number moves from the company record to the NF-e settings. With no company row or
      // a NULL number the setting becomes NULL, and the emission kind is set to '0' in either
      // case.
      auto numero = umValor(c, "SELECT NFe FROM tempresa ORDER BY Controle LIMIT 1");
      db::Params p;
      p.set("pN", numero ? db::Param(*numero) : db::Param(nullptr));
      c.execute("UPDATE tnfe SET Numero = :pN, Emissao = '0'", p);
    }
    gravaConfiguracao(c, "PermiteFechaCaixaSemPgtVendaInformado", "SIM");
    gravaConfiguracao(c, "PermiteFechaCaixaSemPgtVendaBalcaoInformado", "SIM");
  });
  add("1.0.2.92", [](ContextoAtualizacao& ctx) {
    gravaConfiguracao(ctx.conexao, "AbreAutomaticoConsultaProdutoBaseNuvem", "NAO");
  });
  add("1.0.2.93", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    if (!temColunas(c, "tpontofechamentojornada", {"ClassificacaoJornada", "CargaHorariaEsperada", "DiaSemana"}))
      return;
    // Only days of classification 1, normal work, are corrected: Saturdays expect four hours and
    // other days eight, the same loads as the seeded schedules '0002' and '0001'.
    c.execute("UPDATE tpontofechamentojornada SET CargaHorariaEsperada = IF(DiaSemana = 'SÁBADO', '04:00:00', "
              "'08:00:00') WHERE ClassificacaoJornada = 1");
  });
  add("1.0.2.98", sqlSe("tveic", {"Tipo", "Marca"}, "UPDATE tveic SET Tipo = 1 WHERE Marca IS NOT NULL"));

  // --- 1.0.3
  add("1.0.3.01", sql("UPDATE tconfiguracao SET Definicao = '0' WHERE Configuracao = 'DefiniGrupoExlcRelQtdMecVend' "
                      "AND (Definicao IS NULL OR Definicao = '')"));
  // Counter sales join the sales: the tables were made alike (tbalc LIKE torc LIKE tvenda).
  add("1.0.3.09", [](ContextoAtualizacao& ctx) {
    // Headers and items are copied by separate calls, and the counter sales stay where they are.
    // Items still belong to their sale because the copy carries every shared column except the
    // key, the document pair among them.
    copiaLinhas(ctx.conexao, "tbalc", "tvenda");
    copiaLinhas(ctx.conexao, "titembalc", "titemvenda");
  });
  add("1.0.3.09", sql("UPDATE tconfiguracao SET Ativo = 'N' WHERE Modulo = 'Lancamento de Vendas Balcão'"));
  add("1.0.3.10", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    if (temColunas(c, "tveic", {"KmMediaDia"}))
      c.execute("UPDATE tveic SET KmMediaDia = '55' WHERE CHAR_LENGTH(KmMediaDia) >= 4");
    for (const char* col : {"Custo", "Lucro", "Venda"})
      if (temColunas(c, "tproduto", {col}))
        c.execute("UPDATE tproduto SET " + std::string(col) + " = '0' WHERE " + col + " IS NULL");
  });
  antes("1.0.3.11", [](ContextoAtualizacao& ctx) {
    // The step below stores names instead of one-digit codes. The longest, 'satDinamico_stdcall',
    // has 19 characters, so 20 is enough.
    if (temColunas(ctx.conexao, "tsat", {"Modelo"})) alargaTexto(ctx.conexao, "tsat", "Modelo", 20);
  });
  add("1.0.3.11", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    redescreve(c, "FrenteCaixaImprimeCupomSemPerguntar");
    // The yes-or-no setting becomes a key choice: 'SIM' turns into 'F8', and any other value, NULL
    // included, into '0'.
    c.execute("UPDATE tconfiguracao SET Definicao = IF(Definicao = 'SIM', 'F8', '0') "
              "WHERE Configuracao = 'FrenteCaixaImprimeCupomSemPerguntar'");
    if (!temColunas(c, "tsat", {"Modelo"})) return;
    // Every row takes the name of the code that row 1 holds.
    static const std::map<std::string, std::string> nomes = {
        {"0", "satNenhum"}, {"1", "satDinamico_cdecl"}, {"2", "satDinamico_stdcall"}, {"3", "mfe_Integrador_XML"}};
    const auto codigo = umValor(c, "SELECT Modelo FROM tsat WHERE Controle = 1");
    // A missing row, a NULL or a code outside the four listed all lead to the end of the map, and
    // the model is then stored as NULL.
    const auto it = codigo ? nomes.find(*codigo) : nomes.end();
    db::Params p;
    p.set("pM", it == nomes.end() ? db::Param(nullptr) : db::Param(it->second));
    c.execute("UPDATE tsat SET Modelo = :pM", p);
  });
  add("1.0.3.12", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    if (!temColunas(c, "tsat", {"Versao"})) return;
    auto v = umValor(c, "SELECT Versao FROM tsat WHERE Controle = 1");
    std::string virgula = v.value_or("");
    // The decimal point becomes a comma, '0.07' to '0,07'. Every row takes the version of row 1,
    // and a NULL there stays NULL and doesn't become an empty text.
    std::replace(virgula.begin(), virgula.end(), '.', ',');
    db::Params p;
    p.set("pV", v ? db::Param(virgula) : db::Param(nullptr));
    c.execute("UPDATE tsat SET Versao = :pV", p);
  });
  antes("1.0.3.13", [](ContextoAtualizacao& ctx) {
    if (temColunas(ctx.conexao, "tvenda", {"NumFiscal"})) alargaTexto(ctx.conexao, "tvenda", "NumFiscal", 16);
  });
  add("1.0.3.13", [](ContextoAtualizacao& ctx) { enfileiraNuvem(ctx.conexao, "tveic", "tveic", "Controle"); });
  add("1.0.3.13", [](ContextoAtualizacao& ctx) {
    // Looks again at the NF-E sales and at those marked 'MIXTO' whose NumFiscal repeats the word
    // instead of listing the kinds. A sale already listing its kinds isn't selected.
    marcaVendasMixto(ctx, "DocFiscal = 'NF-E' OR (DocFiscal = 'MIXTO' AND NumFiscal = 'MIXTO')");
  });
  add("1.0.3.15", [](ContextoAtualizacao& ctx) {
    // The queued item is the document and number joined, so both columns must exist before the
    // expression can be used.
    if (temColunas(ctx.conexao, "tvenda", {"Documento", "Numero"}))
      enfileiraNuvem(ctx.conexao, "tvenda", "tvenda", "CONCAT(Documento, Numero)");
  });
  add("1.0.3.15", [](ContextoAtualizacao& ctx) { marcaVendasMixto(ctx, "NumFiscal = 'MIXTO'"); });
  add("1.0.3.16", sql("UPDATE tconfiguracao SET Ativo = 'N' WHERE Configuracao = 'RelatorioBalcaoVendaDiaHorario'"));
  add("1.0.3.23", sql("UPDATE tfuncao SET Nome = 'Botao Aplica Desconto' WHERE Nome = 'Botao Gerar Carne'"));
  add("1.0.3.24", [](ContextoAtualizacao& ctx) {
    redescreve(ctx.conexao, "ContaPagarModeloRelatorio");
    if (temColunas(ctx.conexao, "trecebimento", {"Troco"}))
      ctx.conexao.execute("UPDATE trecebimento SET Troco = 0 WHERE Troco IS NULL");
  });
  add("1.0.3.26", [](ContextoAtualizacao& ctx) { semeiaClassificacoes(ctx.conexao, 8, 8); });
  add("1.0.3.27", [](ContextoAtualizacao& ctx) {
    auto& c = ctx.conexao;
    if (!temColunas(c, "tboleto", {"DocOrigem", "NumOrigem", "Registro"})) return;
    if (temColunas(c, "tcontasr", {"Documento", "Numero", "NossoNumero"}))
      c.execute("INSERT INTO tboleto (DocOrigem, NumOrigem) SELECT Documento, Numero FROM tcontasr "
                "WHERE NossoNumero IS NOT NULL AND NossoNumero <> '' ORDER BY Controle");
    c.execute("UPDATE tboleto SET Registro = 'Remessa'");
  });
  add("1.0.3.33", [](ContextoAtualizacao& ctx) { semeiaMdfe(ctx.conexao); });
  add("1.0.3.39", [](ContextoAtualizacao& ctx) { semeiaClassificacoes(ctx.conexao, 9, 10); });
  add("1.0.3.43", [](ContextoAtualizacao& ctx) {
    for (const char* k : {"ImpressoraExtratoSATMFENomeImpressora", "ImpressoraExtratoSATMFELarguraBobina",
                          "ImpressoraExtratoSATMFEMargemSuperior", "ImpressoraExtratoSATMFEMargemInferior",
                          "ImpressoraExtratoSATMFEMargemEsquerda", "ImpressoraExtratoSATMFEMargemDireita"})
      redescreve(ctx.conexao, k);
    renomeiaEscalaOperacional(ctx.conexao);
  });
  add("1.0.3.44", [](ContextoAtualizacao& ctx) {
    // The two settings tables share these columns. Only rows that use the Windows library and
    // aren't yet on TLS 1.2 are changed, so an installation that chose another library keeps it.
    for (const char* t : {"tnfe", "tnfse"})
      if (temColunas(ctx.conexao, t, {"SSLLib", "SSLCryptLib", "SSLHttpLib", "SSLXmlSignLib", "SSLType"}))
        ctx.conexao.execute("UPDATE " + std::string(t) +
                            " SET SSLLib = 'libWinCrypt', SSLCryptLib = 'cryWinCrypt', SSLHttpLib = 'httpWinHttp', "
                            "SSLXmlSignLib = 'xsLibXml2', SSLType = 'LT_TLSv1_2' "
                            "WHERE SSLLib = 'libWinCrypt' AND (SSLType IS NULL OR SSLType <> 'LT_TLSv1_2')");
  });
  comMensagem("1.0.3.45", "atualizar DocFiscal e NumFiscal em tcreditor", true, true,
              [](ContextoAtualizacao& ctx) { documentoFiscalCreditos(ctx.conexao); });
  add("1.0.3.45", [](ContextoAtualizacao& ctx) { redescreve(ctx.conexao, "NuvemGeralCompVendaAvisaErro"); });
  add("1.0.3.51", sqlSe("tcli", {"Epdv"}, "UPDATE tcli SET Epdv = NULL"));
  add("1.0.3.65", sql("UPDATE tconfiguracao SET Definicao = 'SIM' WHERE Configuracao IN ('MalaSMSBoasVindasAuto', "
                      "'MalaEmailBoasVindasAuto', 'MalaSMSManutencaoAgendadaAuto', 'MalaEmailManutencaoAgendadaAuto', "
                      "'MalaSMSAniversariantesAuto')"));
  add("1.0.3.68", [](ContextoAtualizacao& ctx) {
    // The grants are removed before the function because the subquery finds them through it.
    ctx.conexao.execute("DELETE FROM tpapelfuncao WHERE Funcao IN "
                        "(SELECT Controle FROM tfuncao WHERE Nome = 'Menu Corrigir Marcacoes')");
    ctx.conexao.execute("DELETE FROM tfuncao WHERE Nome = 'Menu Corrigir Marcacoes'");
  });
  comMensagem("1.0.3.72", "atualizar a data de agendamento", true, true,
              [](ContextoAtualizacao& ctx) { moveAgendamentos(ctx); });
  // The last step: every declared table in its final shape and every key of the
  // catalogue present, whatever version the database came from (the columns the chain
  // adds to the declared tables along the way are not listed step by step). A number or
  // date column of another type takes the declared one. Nothing here is passed over: a key
  // the data refuses stops the chain with its box, and the step runs again at the next
  // start.
  antes("1.0.3.77", [](ContextoAtualizacao& ctx) {
    // Missing tables and columns come first and the type conversion second, so the conversion
    // meets every declared column. The trigram step added next also counts on the tables being in
    // place.
    schema::apply(ctx.conexao, schema::tables());
    schema::convertTypes(ctx.conexao, schema::tables());
  });
  // The product searches narrow through the runs of three characters that triggers on
  // tproduto keep from now on; the products written before the triggers get theirs here.
  antes("1.0.3.77", [](ContextoAtualizacao& ctx) { produtos::AlinhaColacaoTrigramas(ctx.conexao); });
  // These seeds take the guard Nenhuma instead of the default, so a failure in one of them isn't
  // passed over as tolerable.
  add("1.0.3.77", [](ContextoAtualizacao& ctx) { produtos::PreencheTrigramas(ctx.conexao); }, Guarda::Nenhuma);
  add("1.0.3.77", [](ContextoAtualizacao& ctx) { SemeiaConfiguracoes(ctx.conexao, true); }, Guarda::Nenhuma);
  // The bank list of the agreements, from the banks the slip component knows.
  add("1.0.3.77", [](ContextoAtualizacao& ctx) { boletos::SemeiaBancos(ctx.conexao); }, Guarda::Nenhuma);
  // Rights of functions that moved to another screen follow them.
  add("1.0.3.77", [](ContextoAtualizacao& ctx) { acesso::TransfereFuncoesMovidas(ctx.conexao); });
  return p;
}

}  // namespace

const std::map<std::string, std::vector<Passo>>& Passos() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The initialisation of a local static is safe between threads, and nobody can change the
  // catalogue through the const reference.
  static const auto p = construir();
  return p;
}

// The text of a box guarded with a message: the action sentence, the error, the support
// lines when the row asks for them, and the solution.
void MostraFalha(const ContextoAtualizacao& ctx, const std::string& frase, bool suporte, const std::string& erro) {
  std::string solucao = ui::kSupportSolution;
  if (suporte) {
    // The telephone lines go ahead of the standard solution text. With an empty list the heading
    // still appears, followed directly by the solution.
    std::string linhas = "Suporte:\n\n";
    for (const auto& t : ctx.telefonesSuporte) linhas += t + " WhatsApp e ligações.\n";
    solucao = linhas + "\n" + solucao;
  }
  ui::showMessage(ui::errorText(frase, erro, solucao), ui::Icon::Error);
}

// Says whether an error only means that the work was already done, as happens when a step runs a
// second time. Only a database error with one of the MySQL codes below qualifies; another kind of
// exception, or another code, is a real failure.
bool ErroToleravel(const std::exception& e) {
  const auto* d = dynamic_cast<const db::Error*>(&e);
  if (!d) return false;
  switch (d->code()) {
    case 1050:  // the table exists
    case 1051:  // the table to drop is gone
    case 1060:  // the column exists
    case 1061:  // the index exists
    // A duplicate key stands for a row already present, but the code alone can't tell a repeated
    // seed from data that breaks a unique key. Steps where that difference matters need a stricter
    // guard.
    case 1062:  // the seed row is there
    case 1091:  // the column or index to drop is gone
      return true;
    default:
      return false;
  }
}

}  // namespace app::passos

namespace app {

void SemeiaBancoNovo(db::Connection& c, const std::string& senhaFabrica, const std::string& senhaSuporte) {
  using namespace passos;
  // All the seed or none of it: a database left with a part of it could not tell.
  db::Transaction t(c);
  // The order follows what the seeds need of each other: schedules before scales, scales before
  // the rename of scale 2, NF-e settings before the MDF-e ones that copy from them. MySQL commits
  // by itself on a statement such as CREATE or ALTER TABLE, so adding one here would break the
  // all-or-nothing rule.
  acesso::SemeiaAdministrador(c, senhaFabrica);
  acesso::SemeiaSuporte(c, senhaSuporte);
  semeiaFaixaProduto(c);
  semeiaFaixa(c, "Cadastro de Associação Medida, Modelo de Veiculo", "tmedidamodelo", nullptr, nullptr, nullptr);
  semeiaFaixa(c, "Cadastro de Natureza de Operação", "tnaturezaoperacao", nullptr, nullptr, nullptr);
  semeiaFaixa(c, "Cadastro de Conta do Caixa", "tcaixaconta", nullptr, nullptr, nullptr);
  semeiaModem(c);
  empresa::GaranteLinhasEmpresa(c);
  semeiaRamoNegocio(c);
  semeiaNaturezaVenda(c);
  semeiaCotacaoVendaDesc(c);
  // A new database takes all ten classifications at once, where an upgraded one receives them over
  // three versions; a row added to the list needs this upper limit raised too.
  semeiaClassificacoes(c, 1, 10);
  semeiaHorarios(c);
  semeiaEscalas(c);
  renomeiaEscalaOperacional(c);
  semeiaNfse(c);
  semeiaNfe(c);
  semeiaNfce(c);
  semeiaContador(c);
  semeiaMdfe(c);
  // No cash cycle: a new database starts with its cash desk closed, and the first day
  // opens it. (The upgrade opens cycle 1 for a database that had cash entries before
  // cycles existed, so they have one.)
  boletos::SemeiaBancos(c);  // the banks an agreement is chosen from
  // Must stay last: an exception from a seed above leaves the function before this line, and
  // nothing is committed.
  t.commit();
}

}  // namespace app
