#include "registry/products/BuscaProduto.h"

#include <algorithm>
#include <stdexcept>

namespace produtos {
namespace {

const char* const kTabela = "tprodutotrigrama";
// The narrowing joins this many runs of three at most (spread over the text, first and
// last included); the server starts from the rarest of them, and the LIKE that follows
// checks the whole text anyway.
constexpr std::size_t kMaxTrigramas = 8;

// The value of a column as the LIKE reads it: the key is a number written as text.
std::string valorDe(const CampoBusca& c, const char* linha) {
  const std::string v = std::string(linha) + "." + c.coluna;
  return std::string(c.coluna) == "Controle" ? "CAST(" + v + " AS CHAR)" : v;
}

// Writes every run of three of the row's value of `c` (nothing for NULL or shorter).
std::string insereTrigramas(const CampoBusca& c) {
  const std::string v = valorDe(c, "NEW");
  return "SET i = 1; WHILE i <= CHAR_LENGTH(" + v + ") - 2 DO INSERT IGNORE INTO " + kTabela +
         " (Campo, Trigrama, Produto) VALUES (" + std::to_string(c.numero) + ", SUBSTRING(" + v +
         ", i, 3), NEW.Controle); SET i = i + 1; END WHILE; ";
}

std::vector<std::string> caracteres(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

const std::vector<CampoBusca>& CamposBusca() {
  static const std::vector<CampoBusca> c = {
      {1, "Produto"}, {2, "Controle"}, {3, "CodigoBarras"}, {4, "CodigoFornecedor"}, {5, "Local"}};
  return c;
}

const CampoBusca& CampoBuscaDe(const std::string& coluna) {
  for (const auto& c : CamposBusca())
    if (coluna == c.coluna) return c;
  throw std::invalid_argument("coluna sem busca por trigramas: " + coluna);
}

std::vector<std::string> TrigramasBusca(const std::string& texto) {
  std::vector<std::string> out;
  std::vector<std::string> trecho;
  const auto fecha = [&] {
    for (std::size_t i = 0; i + 3 <= trecho.size(); ++i) {
      std::string t = trecho[i] + trecho[i + 1] + trecho[i + 2];
      if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(std::move(t));
    }
    trecho.clear();
  };
  for (auto& ch : caracteres(texto)) {
    if (ch == "%" || ch == "_" || ch == "\\") fecha();
    else trecho.push_back(std::move(ch));
  }
  fecha();
  return out;
}

namespace {

// The runs of three the narrowing joins: all of them, or kMaxTrigramas spread over the text.
std::vector<std::string> trigramasUsados(const std::string& texto) {
  const auto todos = TrigramasBusca(texto);
  if (todos.size() <= kMaxTrigramas) return todos;
  std::vector<std::string> usados;
  for (std::size_t k = 0; k < kMaxTrigramas; ++k) usados.push_back(todos[k * (todos.size() - 1) / (kMaxTrigramas - 1)]);
  return usados;
}

}  // namespace

std::int64_t ContagensTrigramas::somaDasMenores(const std::vector<std::string>& colunas,
                                                const std::vector<std::string>& trigramas, int teto) {
  // A count is known to `teto` when it was counted to at least that bound, or came out
  // below the bound it was counted to (then it is exact).
  const auto conhecida = [teto](const Contagem& k) { return k.teto >= teto || k.valor <= k.teto; };
  db::Params p;
  std::string colunasSql;
  std::vector<std::pair<int, std::string>> lidas;
  for (const auto& col : colunas) {
    const int campo = CampoBuscaDe(col).numero;
    for (const auto& t : trigramas) {
      const auto chave = std::make_pair(campo, t);
      if (const auto i = contagens_.find(chave); i != contagens_.end() && conhecida(i->second)) continue;
      if (std::find(lidas.begin(), lidas.end(), chave) != lidas.end()) continue;
      const std::string n = std::to_string(lidas.size());
      p.set("pTrg" + n, t);
      colunasSql += std::string(lidas.empty() ? "" : ", ") + "(SELECT COUNT(*) FROM (SELECT 1 FROM " + kTabela +
                    " WHERE Campo = " + std::to_string(campo) + " AND Trigrama = :pTrg" + n + " LIMIT " +
                    std::to_string(teto + 1) + ") AS t" + n + ") AS n" + n;
      lidas.push_back(chave);
    }
  }
  if (!lidas.empty()) {
    const auto r = conn_.query("SELECT " + colunasSql, p);
    for (std::size_t i = 0; i < lidas.size(); ++i)
      contagens_[lidas[i]] = {teto, r.empty() ? teto + 1 : r[0]["n" + std::to_string(i)].asInt()};
  }
  std::int64_t soma = 0;
  for (const auto& col : colunas) {
    const int campo = CampoBuscaDe(col).numero;
    std::int64_t menor = teto + 1;
    for (const auto& t : trigramas) menor = std::min(menor, contagens_.at({campo, t}).valor);
    soma += menor;
  }
  return soma;
}

namespace {

// A first count this low settles the searches of one or a few rows (a rare run) cheaply;
// only a text without such a run is counted again up to the limit.
constexpr int kPrimeiraContagem = 200;

}  // namespace

bool TrigramasEstreitam(ContagensTrigramas& contagens, const std::vector<std::string>& colunas,
                        const std::string& texto, int limite) {
  const auto usados = trigramasUsados(texto);
  if (usados.empty() || colunas.empty()) return false;
  const int primeira = std::min(limite, kPrimeiraContagem);
  if (contagens.somaDasMenores(colunas, usados, primeira) <= primeira) return true;
  return limite > primeira && contagens.somaDasMenores(colunas, usados, limite) <= limite;
}

bool TrigramasEstreitam(db::Connection& c, const std::vector<std::string>& colunas, const std::string& texto,
                        int limite) {
  ContagensTrigramas contagens(c);
  return TrigramasEstreitam(contagens, colunas, texto, limite);
}

std::string FiltroTrigramas(const std::vector<std::string>& colunas, const std::string& texto, db::Params& p) {
  const auto usados = trigramasUsados(texto);
  if (usados.empty() || colunas.empty()) return {};
  for (std::size_t k = 0; k < usados.size(); ++k) p.set("pTrg" + std::to_string(k), usados[k]);
  std::string uniao;
  for (const auto& col : colunas) {
    const std::string campo = std::to_string(CampoBuscaDe(col).numero);
    std::string s = "SELECT g0.Produto FROM " + std::string(kTabela) + " g0";
    for (std::size_t k = 1; k < usados.size(); ++k) {
      const std::string g = "g" + std::to_string(k);
      s += " JOIN " + std::string(kTabela) + " " + g + " ON " + g + ".Campo = " + campo + " AND " + g +
           ".Trigrama = :pTrg" + std::to_string(k) + " AND " + g + ".Produto = g0.Produto";
    }
    s += " WHERE g0.Campo = " + campo + " AND g0.Trigrama = :pTrg0";
    uniao += (uniao.empty() ? "" : " UNION ") + s;
  }
  if (colunas.size() == 1) return "tproduto.Controle IN (" + uniao + ")";
  return "tproduto.Controle IN (SELECT Produto FROM (" + uniao + ") AS trg)";
}

std::string FiltroTrigramasSeEstreita(ContagensTrigramas& contagens, const std::vector<std::string>& colunas,
                                      const std::string& texto, db::Params& p) {
  return TrigramasEstreitam(contagens, colunas, texto) ? FiltroTrigramas(colunas, texto, p) : std::string();
}

schema::Table TabelaTrigramas() {
  // Campo, Trigrama and Produto, unique and not null, are the table's clustered key: a
  // search reads one range per run of three and checks the others by key.
  return schema::table(kTabela,
                       {{"Campo", "tinyint(4)", true}, {"Trigrama", "varchar(3)", true}, {"Produto", "int(11)", true}},
                       {{"Trigrama", {"Campo", "Trigrama", "Produto"}, true}, {"Produto", {"Produto", "Campo"}, false}});
}

std::vector<schema::Trigger> GatilhosTrigramas() {
  std::string insere = "BEGIN DECLARE i INT; ";
  std::string altera = "BEGIN DECLARE i INT; ";
  for (const auto& c : CamposBusca()) {
    insere += insereTrigramas(c);
    // Compared byte for byte: a change the collation calls equal ("ABC" to "ABC ") still
    // changes the runs of three.
    altera += "IF NOT (CAST(OLD." + std::string(c.coluna) + " AS BINARY) <=> CAST(NEW." + c.coluna +
              " AS BINARY)) OR OLD.Controle <> NEW.Controle THEN DELETE FROM " + kTabela +
              " WHERE Produto = OLD.Controle AND Campo = " + std::to_string(c.numero) + "; " + insereTrigramas(c) +
              "END IF; ";
  }
  insere += "END";
  altera += "END";
  return {{"tproduto_trigrama_ai", "AFTER INSERT", insere},
          {"tproduto_trigrama_au", "AFTER UPDATE", altera},
          {"tproduto_trigrama_ad", "AFTER DELETE",
           "BEGIN DELETE FROM " + std::string(kTabela) + " WHERE Produto = OLD.Controle; END"}};
}

bool TrigramasDisponiveis(db::Connection& c) {
  const auto g = GatilhosTrigramas();
  std::string nomes;
  for (const auto& t : g) nomes += (nomes.empty() ? "'" : ", '") + t.name + "'";
  // One statement, asked each time a lookup window opens. The names are this program's
  // own (no outside text), written in the statement: one round trip, no preparation. The
  // catalogue is asked by the table's schema and name, which the server looks up
  // directly instead of going through every table of every database.
  const auto r = c.query("SELECT COUNT(*) AS n, EXISTS(SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                         "DATABASE() AND TABLE_NAME = '" + std::string(kTabela) +
                         "') AS t FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = DATABASE() AND "
                         "EVENT_OBJECT_TABLE = 'tproduto' AND TRIGGER_NAME IN (" + nomes + ")");
  return r[0]["n"].asInt() == static_cast<std::int64_t>(g.size()) && r[0]["t"].asInt() == 1;
}

bool AlinhaColacaoTrigramas(db::Connection& c) {
  const auto colacao = [&](const char* tabela, const char* coluna) {
    const auto r = c.query("SELECT CHARACTER_SET_NAME AS cs, COLLATION_NAME AS co FROM information_schema.COLUMNS "
                           "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :pT AND COLUMN_NAME = :pC",
                           {{"pT", tabela}, {"pC", coluna}});
    return r.empty() ? std::pair<std::string, std::string>{} : std::pair{r[0]["cs"].asString(), r[0]["co"].asString()};
  };
  const auto produto = colacao("tproduto", "Produto");
  const auto trigrama = colacao(kTabela, "Trigrama");
  if (produto.first.empty() || trigrama.first.empty() || produto == trigrama) return false;
  c.execute(std::string("ALTER TABLE ") + kTabela + " MODIFY Trigrama varchar(3) CHARACTER SET " +
            db::quoteIdentifier(produto.first) + " COLLATE " + db::quoteIdentifier(produto.second) + " NOT NULL");
  return true;
}

std::int64_t PreencheTrigramas(db::Connection& c) {
  std::int64_t maior = 0;
  for (const auto& campo : CamposBusca()) {
    const auto r = c.query("SELECT MAX(CHAR_LENGTH(" + valorDe(campo, "tproduto") + ")) AS n FROM tproduto");
    maior = std::max(maior, r[0]["n"].asInt());
  }
  // The positions 1 .. 10^k, k digits enough for the longest value.
  std::string digitos = "(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 "
                        "UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL "
                        "SELECT 9)";
  std::string soma = "1", de;
  std::int64_t alcance = 1;
  for (int k = 0; alcance < maior; ++k, alcance *= 10) {
    const std::string d = "d" + std::to_string(k);
    de += (de.empty() ? "" : " CROSS JOIN ") + digitos + " " + d;
    soma += " + " + std::to_string(alcance) + " * " + d + ".d";
  }
  c.execute(std::string("DELETE FROM ") + kTabela);
  std::int64_t linhas = 0;
  if (de.empty()) return 0;
  for (const auto& campo : CamposBusca()) {
    const std::string v = valorDe(campo, "tproduto");
    linhas += static_cast<std::int64_t>(
        c.execute(std::string("INSERT IGNORE INTO ") + kTabela + " (Campo, Trigrama, Produto) SELECT " +
                  std::to_string(campo.numero) + ", SUBSTRING(" + v + ", n.i, 3), tproduto.Controle FROM tproduto "
                  "JOIN (SELECT " + soma + " AS i FROM " + de + ") n ON n.i <= CHAR_LENGTH(" + v + ") - 2")
            .affectedRows);
  }
  return linhas;
}

}  // namespace produtos
