/*
 * Computes the goal figures of a salesperson or a mechanic for a period and lays them out as
 * report text. Both entry points build a Base with the shared parameters and an item clause that
 * ends inside its WHERE, so a figure narrows it by appending " AND ...". Permission is asked
 * figure by figure, and a refused one adds no row, so a row's place in the result does not
 * identify its figure. Figures that depend on a setting read it first and turn into a "Não
 * disponível" row when it does not parse. MensagemMetas then works on the finished rows without
 * touching the database.
 */
#include "registry/staff/Metas.h"

#include <optional>

#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/decimal.h"

using rtl::Decimal;

namespace equipe {

// The position in this list is the link to the figures: both panels ask permite(f[0]),
// permite(f[1]) and so on. Moving or inserting an entry would put a figure under another one's
// permission.
const std::vector<std::string>& FuncoesMeta() {
  static const std::vector<std::string> f{
      "Funcao Meta 1 Total Bruto",          "Funcao Meta 2 % Aproveitamento",     "Funcao Meta 3 % Lucro Liquido",
      "Funcao Meta 4 Total Bruto Grupo M.O", "Funcao Meta 5 Total Bruto Grupo 66", "Funcao Meta 6 Qtd. Veiculo Atend.",
      "Funcao Meta 7 Qtd. Veiculo Revisao", "Funcao Meta 8 Qtd. Veiculo Retorno", "Funcao Meta 9 Qtd. Veiculo Imperic.",
      "Funcao Meta 10 Qtd. Amarelo Vend.",  "Funcao Meta 11 Qtd. Vermelho Vend."};
  return f;
}

namespace {

std::string dinheiro(const Decimal& d) { return "R$ " + d.display(2); }

// A sum read from a result: zero when there is no row or the sum is NULL.
Decimal soma(const db::Result& r, const char* campo) {
  if (r.empty() || r[0][campo].isNull()) return {};
  return Decimal::parsePlain(r[0][campo].asString()).value_or(Decimal{});
}

// A count or quantity as the figure shows it: empty when nothing matched.
std::string quantidade(const db::Result& r, const char* campo) {
  if (r.empty() || r[0][campo].isNull()) return {};
  const auto d = Decimal::parsePlain(r[0][campo].asString());
  if (!d) return r[0][campo].asString();
  // The raw value is a multiple of kScale when there is no fraction, so a count of 3 shows no
  // decimals while a quantity of 2.5 shows two.
  return d->raw() % Decimal::kScale == 0 ? d->edit(0) : d->edit(2);
}

// A group code of a setting: a whole number, or the reason it is not one.
struct Grupo {
  std::optional<std::int64_t> codigo;
  std::string texto, nome, motivo;
};

// Digits alone, at most nine of them, so the conversion cannot overflow: "66" gives 66, while an
// empty text, "-1" or "6a" gives nothing.
std::optional<std::int64_t> inteiro(const std::string& s) {
  if (s.empty() || s.size() > 9) return std::nullopt;
  for (char ch : s)
    if (ch < '0' || ch > '9') return std::nullopt;
  return std::stoll(s);
}

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string nomeGrupo(db::Connection& c, const std::string& codigo) {
  return codigo.empty() ? std::string() : lib::RetornaValorCampo(c, "Grupo", "tgrupo", "Controle", codigo);
}

// Exactly one of nome and motivo is worked out here: the name is looked up for a readable code,
// the reason is written for an unreadable one. The text keeps its original form for captions and
// messages, while the lookup uses the parsed number, so " 07" is searched as "7".
Grupo grupoDaConfiguracao(db::Connection& c, const std::string& chave) {
  Grupo g;
  g.texto = lib::RetornaConfiguracao(c, chave);
  g.codigo = inteiro(trim(g.texto));
  if (!g.codigo) g.motivo = "a definição " + chave + " (\"" + g.texto + "\") não é um código de grupo";
  else g.nome = nomeGrupo(c, std::to_string(*g.codigo));
  return g;
}

// The reason travels in the caption, because the total and balance columns hold fixed texts.
LinhaMeta indisponivel(std::string meta, const std::string& motivo) {
  return {std::move(meta) + " - não disponível: " + motivo, "Não disponível", "-"};
}

// What the figures of one person have in common: the items and sales of the period.
struct Base {
  // A reference, so a Base must not outlive the connection it was built with; here it lives inside
  // one panel call.
  db::Connection& c;
  db::Params p;
  std::string itens;   // "FROM titemvenda i ... WHERE ..." of the person's items of the period
  std::string vendas;  // the person's sales (salesperson) or empty
};

// Figure 3: the margin of the items outside the excluded groups times the percentage.
LinhaMeta lucroLiquido(Base& b, const std::string& chavePercentual) {
  // The list is read before the percentage so that the caption can name the excluded groups even
  // when the figure ends up unavailable.
  const std::string lista = lib::RetornaConfiguracao(b.c, "DefiniGrupoExlcComisMecVendLucroLiquido");
  std::string meta =
      "Calculo baseada na definição da central de configuração exceto grupo(s) " + lista;
  const std::string textoPercentual = lib::RetornaConfiguracao(b.c, chavePercentual);
  const auto percentual = Decimal::parseDisplay(textoPercentual);
  if (!percentual)
    return indisponivel(meta, "a definição " + chavePercentual + " (\"" + textoPercentual + "\") não é um número");
  // A copy, as in the other figures with extra parameters: the group codes stay out of the shared
  // set that later queries use.
  db::Params p = b.p;
  std::string marcadores;
  std::size_t inicio = 0;
  int n = 0;
  // Cuts the setting at its commas and binds one parameter per code: "66, 70" gives the markers
  // ":pG0, :pG1" with the values 66 and 70. A piece that is not a code stops the whole figure,
  // which covers an empty setting and a trailing comma as well, since both leave an empty piece.
  while (true) {
    const auto fim = lista.find(',', inicio);
    const auto codigo = inteiro(trim(lista.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio)));
    if (!codigo)
      return indisponivel(meta, "a definição DefiniGrupoExlcComisMecVendLucroLiquido (\"" + lista +
                                    "\") não é uma lista de códigos de grupo");
    const std::string nome = "pG" + std::to_string(n++);
    marcadores += (marcadores.empty() ? ":" : ", :") + nome;
    p.set(nome, *codigo);
    if (fim == std::string::npos) break;
    inicio = fim + 1;
  }
  // SQL's NOT IN is not true for a NULL, so items without a group are left out of this margin
  // together with the excluded groups.
  const auto r =
      b.c.query("SELECT SUM(i.VlrMargem) AS VlrMargem " + b.itens + " AND i.Grupo NOT IN (" + marcadores + ")", p);
  // Multiplies before dividing: a margin of 1000 at 5 percent becomes 5000 and then 50.
  return {std::move(meta), dinheiro(soma(r, "VlrMargem").times(*percentual, 4).dividedBy(Decimal::fromInt(100), 4)), "-"};
}

// Sums one group's items of the period. The balance starts as "-"; the salesperson's panel
// overwrites it where it has a matching sum.
LinhaMeta totalGrupo(Base& b, const std::string& meta, std::int64_t grupo) {
  db::Params p = b.p;
  p.set("pGrupo", grupo);
  const auto r = b.c.query("SELECT SUM(i.Total) AS Total " + b.itens + " AND i.Grupo = :pGrupo", p);
  return {meta, dinheiro(soma(r, "Total")), "-"};
}

std::string legendaGrupo(const Grupo& g) { return g.texto + " " + g.nome; }

}  // namespace

std::vector<LinhaMeta> MetasVendedor(db::Connection& c, std::int64_t vendedor, const rtl::Date& inicio,
                                     const rtl::Date& fim, const PermiteMeta& permite) {
  Base b{c, {{"pV", vendedor}, {"pDI", inicio}, {"pDF", fim}}, {}, {}};
  // The salesperson is stored on the sale and the date tested is the item's, hence the join on
  // document and number together.
  b.itens =
      "FROM titemvenda i JOIN tvenda v ON v.Documento = i.Documento AND v.Numero = i.Numero"
      " WHERE v.Vendedor = :pV AND i.Data BETWEEN :pDI AND :pDF";
  const auto& f = FuncoesMeta();
  std::vector<LinhaMeta> out;
  // Runs ahead of the permission checks because the first two figures share its result.
  const auto q1 = c.query("SELECT SUM(i.Total) AS Total, SUM(i.VlrMargem) AS VlrMargem " + b.itens, b.p);
  const Decimal total = soma(q1, "Total"), margem = soma(q1, "VlrMargem");
  if (permite(f[0])) out.push_back({"Valor total bruto das vendas realizadas", dinheiro(total), "-"});
  if (permite(f[1])) {
    // Without sales the total is zero, and the percentage is set to zero instead of dividing by
    // it. A margin of 250 on a total of 1000 gives 25.
    const Decimal pct = total == Decimal{} ? Decimal{} : margem.times(Decimal::fromInt(100), 4).dividedBy(total, 4);
    out.push_back({"Percentual de aproveitamento em relação ao total",
                   (pct < Decimal{} ? "-" : "") + lib::RemoveMascara(pct.display(2)) + " %", "-"});
  }
  if (permite(f[2])) out.push_back(lucroLiquido(b, "DefiniComissaoVendedorLucroLiquido"));
  // The labour and total-warranty rows of the salesperson's sales of the period.
  auto associadas = [&](const char* tabela) {
    // A missing discount counts as zero; without the COALESCE the subtraction would be NULL and
    // the sum would skip that row. The table name goes straight into the SQL, so it has to be a
    // literal from this function, as both calls pass.
    const auto r = c.query(std::string("SELECT SUM(a.Total - COALESCE(a.VlrDesconto, 0)) AS Total FROM ") + tabela +
                               " a JOIN tvenda v ON v.Documento = a.Documento AND v.Numero = a.Numero"
                               " WHERE v.Vendedor = :pV AND a.Data BETWEEN :pDI AND :pDF",
                           b.p);
    return dinheiro(soma(r, "Total"));
  };
  if (permite(f[3])) {
    const auto g = grupoDaConfiguracao(c, "ProdutoGrupoServicoMaoObra");
    const std::string meta = "Valor total bruto do grupo " + legendaGrupo(g);
    if (!g.codigo) out.push_back(indisponivel(meta, g.motivo));
    else {
      // The balance of this row is the labour sum of the same period; an unavailable group keeps
      // the "-".
      auto l = totalGrupo(b, meta, *g.codigo);
      l.saldo = associadas("tvendamaoobra");
      out.push_back(l);
    }
  }
  if (permite(f[4])) {
    // Group 66 is fixed in the code, so this figure reads no group setting and cannot become
    // unavailable.
    auto l = totalGrupo(b, "Valor total bruto do grupo 66 " + nomeGrupo(c, "66"), 66);
    l.saldo = associadas("tvendagartotal");
    out.push_back(l);
  }
  if (permite(f[5])) {
    // A plate counts once however many sales it has: plates A, A and B give 2. The GROUP BY makes
    // the query return no row when nothing matches, which quantidade shows as an empty text; a
    // bare COUNT would return 0.
    const auto r = c.query(
        "SELECT COUNT(DISTINCT Placa) AS Qtd FROM tvenda WHERE Vendedor = :pV AND Data BETWEEN :pDI AND :pDF"
        " AND Total > 0 GROUP BY Vendedor",
        b.p);
    out.push_back({"Quantidade total de veiculos atendido exceto duplicados ou com total zerado",
                   quantidade(r, "Qtd"), "-"});
  }
  // Counts the distinct plates with at least one item of the configured group. It shares the empty
  // result of the previous figure, again through the GROUP BY.
  auto veiculosDoGrupo = [&](const char* chave) {
    const auto g = grupoDaConfiguracao(c, chave);
    const std::string meta =
        "Quantidade total de veiculos atendido do grupo " + legendaGrupo(g) + " exceto duplicados";
    if (!g.codigo) return indisponivel(meta, g.motivo);
    db::Params p = b.p;
    p.set("pGrupo", *g.codigo);
    const auto r = c.query("SELECT COUNT(DISTINCT v.Placa) AS Qtd " + b.itens + " AND i.Grupo = :pGrupo GROUP BY v.Vendedor",
                           p);
    return LinhaMeta{meta, quantidade(r, "Qtd"), "-"};
  };
  if (permite(f[6])) out.push_back(veiculosDoGrupo("ProdutoGrupoRevisaoGratuita"));
  if (permite(f[7])) out.push_back(veiculosDoGrupo("ProdutoGrupoRetornoDefeito"));
  if (permite(f[8])) {
    // No GROUP BY here, so a period without returns still yields a row, with a count of 0.
    const auto r = c.query(
        "SELECT COUNT(*) AS Qtd FROM tretornodefeito d JOIN tvenda v ON v.Documento = d.DocOrigem"
        " AND v.Numero = d.NumOrigem WHERE v.Vendedor = :pV AND d.Data BETWEEN :pDI AND :pDF",
        b.p);
    out.push_back({"Quantidade total de itens que por impericia na execução dos serviços fez o cliente retornar na "
                   "loja para refazimento dos mesmos",
                   quantidade(r, "Qtd"), "-"});
  }
  // Adds up quantities instead of counting rows, so the result can have a fraction; with no
  // matching row the sum is NULL and the figure stays empty.
  auto cor = [&](const char* letra, const char* meta) {
    db::Params p = b.p;
    p.set("pCor", std::string(letra));
    const auto r = c.query(
        "SELECT SUM(Qtd) AS Qtd FROM tvendaamaverm WHERE Vendedor = :pV AND Cor = :pCor AND Data BETWEEN :pDI AND :pDF",
        p);
    return LinhaMeta{meta, quantidade(r, "Qtd"), "-"};
  };
  if (permite(f[9]))
    out.push_back(cor("A", "Quantidade total de itens vendidos que no ato da venda se encontravam na cor status amarelo"));
  if (permite(f[10]))
    out.push_back(
        cor("V", "Quantidade total de itens vendidos que no ato da venda se encontravam na cor status vermelho"));
  return out;
}

std::vector<LinhaMeta> MetasMecanico(db::Connection& c, std::int64_t mecanico, const rtl::Date& inicio,
                                     const rtl::Date& fim, const PermiteMeta& permite) {
  Base b{c, {{"pM", mecanico}, {"pDI", inicio}, {"pDF", fim}}, {}, {}};
  // The item row itself carries the mechanic and the plate, so this panel needs no join with the
  // sales.
  b.itens = "FROM titemvenda i WHERE i.Mecanico = :pM AND i.Data BETWEEN :pDI AND :pDF";
  const auto& f = FuncoesMeta();
  std::vector<LinhaMeta> out;
  const auto q1 = c.query("SELECT SUM(i.Total) AS Total, SUM(i.VlrMargem) AS VlrMargem " + b.itens, b.p);
  const Decimal total = soma(q1, "Total"), margem = soma(q1, "VlrMargem");
  if (permite(f[0])) out.push_back({"Valor total bruto das vendas realizadas", dinheiro(total), "-"});
  if (permite(f[1])) {
    const Decimal pct = total == Decimal{} ? Decimal{} : margem.times(Decimal::fromInt(100), 4).dividedBy(total, 4);
    out.push_back({"Percentual de aproveitamento em relação ao total",
                   (pct < Decimal{} ? "-" : "") + lib::RemoveMascara(pct.display(2)) + " %", "-"});
  }
  if (permite(f[2])) out.push_back(lucroLiquido(b, "DefiniComissaoMecanicoLucroLiquido"));
  if (permite(f[3])) {
    const auto g = grupoDaConfiguracao(c, "ProdutoGrupoServicoMaoObra");
    const std::string meta = "Valor total bruto do grupo " + legendaGrupo(g);
    // The balance stays "-" in this panel for both group totals, unlike the salesperson's.
    out.push_back(g.codigo ? totalGrupo(b, meta, *g.codigo) : indisponivel(meta, g.motivo));
  }
  if (permite(f[4])) out.push_back(totalGrupo(b, "Valor total bruto do grupo 66 " + nomeGrupo(c, "66"), 66));
  if (permite(f[5])) {
    const auto r =
        c.query("SELECT COUNT(DISTINCT i.Placa) AS Qtd " + b.itens + " AND i.Total > 0 GROUP BY i.Mecanico", b.p);
    out.push_back({"Quantidade total de veiculos atendido exceto duplicados ou com total zerado",
                   quantidade(r, "Qtd"), "-"});
  }
  auto veiculosDoGrupo = [&](const char* chave) {
    const auto g = grupoDaConfiguracao(c, chave);
    const std::string meta =
        "Quantidade total de veiculos atendido do grupo " + legendaGrupo(g) + " exceto duplicados";
    if (!g.codigo) return indisponivel(meta, g.motivo);
    db::Params p = b.p;
    p.set("pGrupo", *g.codigo);
    const auto r = c.query("SELECT COUNT(DISTINCT i.Placa) AS Qtd " + b.itens + " AND i.Grupo = :pGrupo GROUP BY i.Mecanico",
                           p);
    return LinhaMeta{meta, quantidade(r, "Qtd"), "-"};
  };
  if (permite(f[6])) out.push_back(veiculosDoGrupo("ProdutoGrupoRevisaoGratuita"));
  if (permite(f[7])) out.push_back(veiculosDoGrupo("ProdutoGrupoRetornoDefeito"));
  if (permite(f[8])) {
    // The return row names the mechanic of origin directly, where the salesperson's figure has to
    // reach the sale first.
    const auto r = c.query(
        "SELECT COUNT(*) AS Qtd FROM tretornodefeito WHERE MecOrigem = :pM AND Data BETWEEN :pDI AND :pDF", b.p);
    out.push_back({"Quantidade total de itens que por impericia na execução dos serviços fez o cliente retornar na "
                   "loja para refazimento dos mesmos",
                   quantidade(r, "Qtd"), "-"});
  }
  return out;
}

std::vector<std::string> MensagemMetas(const std::string& empresa, const rtl::Date& inicio, const rtl::Date& fim,
                                       const std::string& nome, const std::vector<LinhaMeta>& linhas) {
  std::vector<std::string> m{empresa, "Relatorio de acompanhamento",
                             "Periodo " + rtl::DateToStr(inicio) + " a " + rtl::DateToStr(fim), "Para: " + nome, ""};
  for (const auto& l : linhas) {
    std::string meta = lib::AlinhaEsquerda(l.meta, 55);
    // Cut at 55 characters, not bytes.
    std::size_t i = 0, vistos = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so "ç" advances
    // two bytes but one position. The loop stops at the first byte of the 56th character, or at
    // the end of a shorter text, and the cut never splits an accented letter.
    while (i < meta.size()) {
      if ((static_cast<unsigned char>(meta[i]) & 0xC0) != 0x80) {
        if (vistos == 55) break;
        ++vistos;
      }
      ++i;
    }
    m.push_back(meta.substr(0, i) + " " + lib::AlinhaEsquerda(l.total, 10));
  }
  return m;
}

}  // namespace equipe
