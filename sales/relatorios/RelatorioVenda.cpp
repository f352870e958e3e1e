/*
 * Turns a report definition and a filter into rows, then into a laid-out print or spreadsheet
 * rows. ExecutaRelatorio runs the queries and gathers texts, columns and rows in a Modelo;
 * MontaRelatorio lays that out without the database, while MontaPlanilha builds cells from rows
 * and the definition's export columns. The level is applied only in these last two steps, so one
 * Modelo can be laid out at several levels. Rows are maps keyed by lower-case field name: Linhas
 * writes the keys that way and Valor lowers the name it looks up. SQL conditions and their
 * parameters are built in pairs that must agree on the parameter names.
 */
#include "sales/relatorios/RelatorioVenda.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "lib/ConsultaCampo.h"
#include "lib/validators.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"

namespace relvenda {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The unsigned char parameter matters: std::tolower is undefined for negative values, which
// accented bytes would give where char is signed.
std::string minusculo(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return s;
}

// The separator appears only between two non-empty texts, so a missing house number or subject
// caption leaves no stray space.
std::string junta(const std::string& a, const std::string& sep, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + sep + b;
}

bool direita(Formato f) { return f == Formato::Dinheiro || f == Formato::Quantidade || f == Formato::Percentual; }

// A percentage gets no "%" sign here; the column title or the total's suffix has to carry it.
std::string formataDecimal(const rtl::Decimal& v, Formato f) {
  switch (f) {
    case Formato::Dinheiro: return "R$ " + v.display(2);
    case Formato::Quantidade: return v.shortest();
    case Formato::Percentual: return v.display(2);
    default: return v.display(2);
  }
}

// The settings that name the salesperson and mechanic reports.
struct Nomes {
  std::string titulo, nome;
};
// Any qualifier other than "vend" reads the mechanic settings; ExecutaRelatorio calls this only
// for a non-empty one.
Nomes nomenclatura(db::Connection& c, const std::string& qual) {
  if (qual == "vend")
    return {lib::RetornaConfiguracao(c, "RelatorioVendavendNomenclaturaTitulo"),
            lib::RetornaConfiguracao(c, "RelatorioVendaVendNomenclaturaNome")};
  return {lib::RetornaConfiguracao(c, "RelatorioVendaMecNomenclaturaTitulo"),
          lib::RetornaConfiguracao(c, "RelatorioVendaMecNomenclaturaNome")};
}

}  // namespace

// At `Completo` both tests give false, so nothing is ever cut from the full level.
bool Cortado(Corte c, Nivel n) {
  if (c == Corte::Simples) return n != Nivel::Completo;
  if (c == Corte::Basico) return n == Nivel::Basico;
  return false;
}

// For 01/03 08:00:00 to 02/03 12:00:00, a sale on 02/03 at 15:00:00 passes the date test and fails
// the timestamp test. One without a time on 01/03 counts as 00:00:00 and is left out too. The
// table name goes into the SQL as it is, so it must come from code, not from input.
std::string CondicaoPeriodo(const std::string& t) {
  return "(" + t + ".Data BETWEEN :pDI AND :pDF AND TIMESTAMP(" + t + ".Data, IFNULL(" + t +
         ".Hora, '00:00:00')) BETWEEN TIMESTAMP(:pDI, :pHI) AND TIMESTAMP(:pDF, :pHF))";
}

std::string CondicaoData(const std::string& coluna) { return "(" + coluna + " BETWEEN :pDI AND :pDF)"; }

// These names are the ones CondicaoPeriodo and CondicaoData write into the SQL; rename one only
// together with them.
void BindPeriodo(db::Params& p, const Periodo& periodo) {
  p.set("pDI", periodo.dataInicial);
  p.set("pHI", periodo.horaInicial);
  p.set("pDF", periodo.dataFinal);
  p.set("pHF", periodo.horaFinal);
}

std::string TextoPeriodo(const Periodo& p, bool soData) {
  // Minutes are "nn" in these patterns, because "mm" is the month.
  const auto d = [](const rtl::Date& x) { return rtl::FormatDateTime("dd/mm/yyyy", x); };
  const auto h = [](const rtl::Time& x) { return rtl::FormatDateTime("hh:nn:ss", x); };
  if (soData) return d(p.dataInicial) + " a  " + d(p.dataFinal);
  return d(p.dataInicial) + " " + h(p.horaInicial) + " a " + d(p.dataFinal) + " " + h(p.horaFinal);
}

// NULL prints as an empty cell, unlike a zero, which is formatted as a number.
std::string Formata(const db::Field& f, Formato formato) {
  if (f.isNull()) return {};
  switch (formato) {
    case Formato::Texto: return f.asString();
    case Formato::Dinheiro:
    case Formato::Quantidade:
    case Formato::Percentual: return formataDecimal(f.asDecimal(), formato);
    case Formato::Data: {
      const auto d = f.asDate();
      // A field that is not NULL can still yield an empty date, so the date gets its own test
      // before it is formatted.
      return d.isNull() ? std::string() : rtl::FormatDateTime("dd/mm/yyyy", d);
    }
    case Formato::Hora: return rtl::FormatDateTime("hh:nn", f.asTime());
    case Formato::HoraLonga: return rtl::FormatDateTime("hh:nn:ss", f.asTime());
  }
  return f.asString();
}

std::vector<Linha> Linhas(const db::Result& r) {
  std::vector<Linha> v;
  v.reserve(r.size());
  for (const auto& row : r) {
    Linha l;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const auto nome = minusculo(row.names()[i]);
      if (!l.count(nome)) l.emplace(nome, row.at(i));  // the first of two equal names, as a query field
    }
    v.push_back(std::move(l));
  }
  return v;
}

// A field the row lacks gives the shared NULL field, so a misspelt name prints an empty cell
// instead of failing. Otherwise the reference points into `l` and lasts only as long as that row
// does.
const db::Field& Valor(const Linha& l, const std::string& campo) {
  static const db::Field nulo;
  const auto it = l.find(minusculo(campo));
  return it == l.end() ? nulo : it->second;
}

Cabecalho LeCabecalho(db::Connection& c) {
  Cabecalho cab;
  auto r = c.query(
      "SELECT Empresa, Rua, Numero, Complemento, Bairro, Cidade, Estado, Telefone, Celular FROM tempresa "
      "ORDER BY Controle LIMIT 1");
  // Without a company row the header lines stay empty and the report still prints.
  if (r.empty()) return cab;
  const auto& e = r[0];
  cab.empresa = e["Empresa"].asString();
  std::string endereco = e["Rua"].asString();
  for (const char* parte : {"Numero", "Complemento"}) endereco = junta(endereco, " ", e[parte].asString());
  cab.endereco = endereco + " - " + e["Bairro"].asString();
  cab.cidade = e["Cidade"].asString() + " - " + e["Estado"].asString();
  const auto fone = e["Telefone"].asString(), celular = e["Celular"].asString();
  // Phones are added to the city line only when they validate, so a half-filled number is left off
  // the header.
  if (lib::ValidaTelefone(fone)) cab.cidade += " " + lib::MascaraTelefone(fone);
  if (lib::ValidaCelular(celular)) cab.cidade += " " + lib::MascaraCelular(celular);
  return cab;
}

// "3, 7,x" gives 3 and 7: the parts are "3", " 7" (trimmed) and "x" (dropped). Parts that are not
// plain digits, negative numbers included, are skipped without an error.
std::vector<std::int64_t> GruposExcluidos(const std::string& configuracao) {
  std::vector<std::int64_t> v;
  std::size_t i = 0;
  while (i <= configuracao.size()) {
    // With no further comma, find returns npos and min turns it into the text's length. The last
    // part then ends there, and `i = fim + 1` passes the length and stops the loop.
    const auto fim = std::min(configuracao.find(',', i), configuracao.size());
    std::string parte = configuracao.substr(i, fim - i);
    const auto a = parte.find_first_not_of(' '), b = parte.find_last_not_of(' ');
    parte = a == std::string::npos ? std::string() : parte.substr(a, b - a + 1);
    // At most 11 digits reach std::stoll, so it can neither overflow nor throw for lack of a
    // number.
    if (!parte.empty() && parte.size() < 12 &&
        std::all_of(parte.begin(), parte.end(), [](unsigned char ch) { return std::isdigit(ch); }))
      v.push_back(std::stoll(parte));
    i = fim + 1;
  }
  return v;
}

std::string CondicaoGrupos(const std::vector<std::int64_t>& grupos, db::Params& p) {
  // An item without a group never counts in the quantity reports.
  std::string s = "titemvenda.Grupo IS NOT NULL";
  // `NOT IN ()` is not valid SQL, so an empty list ends with the NULL test alone.
  if (grupos.empty()) return s;
  s += " AND titemvenda.Grupo NOT IN (";
  // Keys 3 and 7 produce `NOT IN (:pG0, :pG1)` with pG0 = 3 and pG1 = 7.
  for (std::size_t i = 0; i < grupos.size(); ++i) {
    const auto nome = "pG" + std::to_string(i);
    s += (i ? ", :" : ":") + nome;
    p.set(nome, grupos[i]);
  }
  return s + ")";
}

std::optional<rtl::Decimal> ValorTotal(const Total& t, const std::vector<Linha>& linhas,
                                       const std::optional<Linha>& totais) {
  // Adds up one field of the rows in memory, so totals follow whatever `ajusta` did to the rows.
  const auto soma = [&](const std::string& campo) {
    rtl::Decimal s;
    for (const auto& l : linhas) s += Valor(l, campo).asDecimal();
    return s;
  };
  switch (t.tipo) {
    case Total::Tipo::Soma: return soma(t.campo);
    // The two fields are fixed here; `campo` plays no part in this kind of total.
    case Total::Tipo::SomaLiquida: return soma("Valor") - soma("VlrTaxaTipoVenda");
    case Total::Tipo::DosTotais: {
      if (!totais) return std::nullopt;
      const auto& f = Valor(*totais, t.campo);
      // SUM over no rows is NULL in SQL. An amount or quantity then counts as zero, while a
      // percentage has no value to show.
      if (f.isNull()) return t.formato == Formato::Percentual ? std::nullopt : std::optional(rtl::Decimal());
      return f.asDecimal();
    }
    case Total::Tipo::Margem: {
      const auto total = soma("Total");
      // Guards the division below, so a period without sales gives an empty margin.
      if (total.isZero()) return std::nullopt;
      // A margin of 75,00 on a total of 300,00 gives 75 × 100 / 300 = 25,00. Multiplying first
      // keeps the rounding on the percentage instead of on the small ratio.
      return soma("VlrMargem").times(rtl::Decimal::fromInt(100), 4).dividedBy(total, 2);
    }
  }
  return std::nullopt;
}

// `consulta` must be set, since calling an empty std::function throws; `totais` and `ajusta` may
// be absent.
Modelo ExecutaRelatorio(db::Connection& c, const DefRelatorio& d, const Filtro& f) {
  Modelo m;
  // Columns and totals are copied because `ajusta` may change them, while the definition is shared
  // by later runs.
  m.colunas = d.colunas;
  m.somas = d.somas;
  m.notasColunas = d.notasColunas;
  m.notasResumo = d.notasResumo;
  m.paisagem = d.paisagem;
  m.periodo = TextoPeriodo(f.periodo, d.soData);
  if (d.nomenclatura.empty()) {
    m.titulo = d.titulo;
    m.legendaAssunto = d.legendaAssunto;
  } else {
    const auto n = nomenclatura(c, d.nomenclatura);
    m.titulo = "Relatorio " + n.titulo + " por " + n.nome + " por " + d.titulo;
    m.legendaAssunto = d.legendaAssunto.empty() ? n.nome + ":" : d.legendaAssunto;
  }
  const auto consulta = d.consulta(c, f);
  m.linhas = Linhas(c.query(consulta.sql, consulta.params));
  if (d.totais) {
    const auto t = d.totais(c, f);
    auto r = Linhas(c.query(t.sql, t.params));
    if (!r.empty()) m.totais = std::move(r.front());
  }
  // The subject comes from the first row's field, else the fixed text, else the picker's text. A
  // report with `campoAssunto` and no rows shows an empty subject and does not fall back to the
  // picker.
  if (!d.campoAssunto.empty())
    m.valorAssunto = m.linhas.empty() ? std::string() : Valor(m.linhas.front(), d.campoAssunto).asString();
  else if (!d.fixoAssunto.empty())
    m.valorAssunto = d.fixoAssunto;
  else
    m.valorAssunto = f.assuntoTexto;
  if (d.excecaoGrupos) m.excecao = "Exceto Grupos " + lib::RetornaConfiguracao(c, "DefiniGrupoExlcRelQtdMecVend");
  // Runs last so that it sees, and may replace, everything gathered above.
  if (d.ajusta) d.ajusta(c, f, m);
  return m;
}

// The record handler holds references into `m`, which is enough because prepare() runs before this
// returns.
report::Document MontaRelatorio(const Modelo& m, Nivel n, const Cabecalho& cab, const rtl::DateTime& impresso) {
  report::Report r;
  r.title = q(m.titulo);
  r.showProgress = false;
  if (m.paisagem) r.page = {297, 210};
  const double largura = r.page.width - r.page.marginLeft - r.page.marginRight;

  auto& t = r.band(report::BandKind::Title, 36);
  t.addLabel({0, 0, largura - 45, 6}, q(cab.empresa), 11, true);
  t.addLabel({0, 6, largura - 45, 5}, q(cab.endereco), 8);
  t.addLabel({0, 11, largura - 45, 5}, q(cab.cidade), 8);
  const auto right = Qt::AlignRight | Qt::AlignVCenter;
  t.addLabel({largura - 45, 0, 45, 5}, q("Impressão: " + rtl::FormatDateTime("dd/mm/yyyy", impresso.date)), 8, false,
             right);
  t.addLabel({largura - 45, 5, 45, 5}, q(rtl::FormatDateTime("hh:nn:ss", impresso.time)), 8, false, right);
  t.addLabel({0, 17, largura, 7}, q(m.titulo), 12, true, Qt::AlignHCenter | Qt::AlignVCenter);
  t.addLabel({0, 25, largura, 5}, q(junta(m.legendaAssunto, " ", m.valorAssunto)), 9, true);
  t.addLabel({0, 30, largura, 5}, q("Período: " + m.periodo), 9);

  std::vector<const Coluna*> colunas;
  double soma = 0;
  for (const auto& c : m.colunas)
    if (!Cortado(c.corte, n)) {
      colunas.push_back(&c);
      soma += c.largura;
    }
  // Column widths act as proportions: widths 70 and 30 on a 200 mm line give a scale of 2, so 140
  // and 60 mm. Columns left after a cut therefore widen to fill the line.
  const double escala = soma > 0 ? largura / soma : 1;
  std::vector<double> xs;
  double posicao = 0;
  for (const auto* c : colunas) {
    xs.push_back(posicao);
    posicao += c->largura * escala;
  }
  const auto alinhamento = [](const Coluna& c) {
    return direita(c.formato) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
  };

  std::vector<std::string> notas;
  for (const auto& nota : m.notasColunas)
    if (!Cortado(nota.corte, n)) notas.push_back(nota.texto);
  if (!m.excecao.empty()) notas.push_back(m.excecao);
  // The band grows by 4.5 mm for each note, matching the step at which the notes are placed below
  // the titles.
  auto& cabecalho = r.main.band(report::BandKind::ColumnHeader, 6 + 4.5 * static_cast<double>(notas.size()));
  for (std::size_t i = 0; i < colunas.size(); ++i)
    cabecalho.addLabel({xs[i], 0.5, colunas[i]->largura * escala - 1, 5}, q(colunas[i]->titulo), 8, true,
                       alinhamento(*colunas[i]));
  for (std::size_t i = 0; i < notas.size(); ++i)
    cabecalho.addLabel({0, 5.5 + 4.5 * static_cast<double>(i), largura, 4.5}, q(notas[i]), 7);
  cabecalho.addHLine(cabecalho.height - 0.2, 0, largura);

  auto& detalhe = r.main.band(report::BandKind::Detail, 4.5);
  // The labels are created once and their text is rewritten for each record, so these pointers
  // must stay valid until prepare() is done.
  std::vector<report::Label*> celulas;
  for (std::size_t i = 0; i < colunas.size(); ++i)
    celulas.push_back(&detalhe.addLabel({xs[i], 0, colunas[i]->largura * escala - 1, 4.5}, {}, 7, false,
                                        alinhamento(*colunas[i])));
  r.main.onDataRecord = [&m, colunas, celulas](int k) {
    // `k` counts from 1: record 1 reads row 0, and false ends the detail lines, at once when there
    // are no rows.
    if (k > static_cast<int>(m.linhas.size())) return false;
    const auto& l = m.linhas[static_cast<std::size_t>(k - 1)];
    for (std::size_t i = 0; i < colunas.size(); ++i)
      celulas[i]->text = q(Formata(Valor(l, colunas[i]->campo), colunas[i]->formato));
    return true;
  };

  // The summary: sums under their columns, then the labelled totals, the extra lines,
  // the notes and the record count.
  auto& resumo = r.main.band(report::BandKind::Summary, 10);
  double y = 1;
  bool linhaSob = false;
  for (const auto& s : m.somas) {
    if (!s.rotulo.empty() || Cortado(s.corte, n)) continue;
    // A total whose column was cut at this level finds no match and is not printed.
    for (std::size_t i = 0; i < colunas.size(); ++i)
      if (minusculo(colunas[i]->campo) == minusculo(s.campo)) {
        const auto v = ValorTotal(s, m.linhas, m.totais);
        resumo.addLabel({xs[i], y, colunas[i]->largura * escala - 1, 4.5}, q(v ? formataDecimal(*v, s.formato) : ""),
                        7, true, alinhamento(*colunas[i]));
        linhaSob = true;
      }
  }
  if (linhaSob) y += 5;
  bool primeiraSoma = true;
  for (const auto& s : m.somas) {
    if (s.rotulo.empty() || Cortado(s.corte, n)) continue;
    // The rule is drawn only when the first labelled total printed is a currency amount computed
    // from the rows; later totals never draw it.
    if (primeiraSoma && s.tipo != Total::Tipo::DosTotais && s.formato == Formato::Dinheiro) {
      resumo.addHLine(y, 0, 80);
      y += 0.5;
    }
    primeiraSoma = false;
    const auto v = ValorTotal(s, m.linhas, m.totais);
    std::string texto = s.rotulo;
    // Without a value the label and suffix still print, so the line keeps its place.
    if (v) texto += " " + formataDecimal(*v, s.formato);
    if (!s.sufixo.empty()) texto += " " + s.sufixo;
    resumo.addLabel({0, y, largura, 4.5}, q(texto), 8);
    y += 4.5;
  }
  for (const auto& e : m.extras)
    if (!Cortado(e.second, n)) {
      resumo.addLabel({0, y, largura, 4.5}, q(e.first), 8, true);
      y += 4.5;
    }
  for (const auto& nota : m.notasResumo)
    if (!Cortado(nota.corte, n)) {
      resumo.addLabel({0, y, largura, 4.5}, q(nota.texto), 7);
      y += 4.5;
    }
  y += 2;
  resumo.addLabel({0, y, largura, 5}, q("Quantidade de Registros: " + std::to_string(m.linhas.size())), 8, true);
  // Leaves room for the 5 mm record count line plus 1 mm.
  resumo.height = y + 6;
  return r.prepare();
}

// Hidden columns keep an empty cell, so every column has the same position at each level. Pass the
// rows as `ajusta` left them: an export column may read a field added there.
Planilha MontaPlanilha(const DefRelatorio& d, const std::vector<Linha>& linhas, Nivel n) {
  Planilha p;
  const bool completo = n == Nivel::Completo;
  for (const auto& c : d.planilha) p.titulos.push_back(completo || c.todosNiveis ? c.titulo : std::string());
  for (const auto& l : linhas) {
    std::vector<std::string> celulas;
    for (const auto& c : d.planilha) {
      if (!completo && !c.todosNiveis) {
        celulas.emplace_back();
        continue;
      }
      const auto& f = Valor(l, c.campo);
      switch (c.tipo) {
        case ColunaPlanilha::Tipo::Texto: celulas.push_back(f.asString()); break;
        // Here `campo` is the text itself, not a field name.
        case ColunaPlanilha::Tipo::Fixo: celulas.push_back(c.campo); break;
        case ColunaPlanilha::Tipo::Data:
          celulas.push_back(f.isNull() ? std::string() : rtl::FormatDateTime("yyyy/mm/dd", f.asDate()));
          break;
        case ColunaPlanilha::Tipo::Numero:
          celulas.push_back(f.isNull() ? std::string() : f.asDecimal().display(2));
          break;
      }
    }
    p.linhas.push_back(std::move(celulas));
  }
  return p;
}

// The match is exact, case included, and an unknown name gives nullptr. The pointer refers to the
// static list, so the caller must not free it.
const DefRelatorio* Relatorio(const std::string& filtro) {
  for (const auto& d : Relatorios())
    if (d.filtro == filtro) return &d;
  return nullptr;
}

}  // namespace relvenda
