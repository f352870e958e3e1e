#pragma once
// The sales reports' common frame: the three margin levels, the period to the second,
// the columns and totals of a report as a table, the laid-out print (company header,
// title, subject, period, column heads, one line per row, totals, record count) cut down
// to the level, and the spreadsheet rows of the export.
//
// Every report is a `DefRelatorio` (its query, columns, totals and export columns); the
// filter window (FRVendaPeriodo.h) runs it through `ExecutaRelatorio` and `MontaRelatorio`.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/report/document.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace relvenda {

// The margin levels, in the order of the level group.
enum class Nivel { Completo = 0, Simples = 1, Basico = 2 };

// Removed from the layout at this level and below it: `Simples` goes at both lower
// levels, `Basico` only at "Basico", `Nunca` stays at every level.
enum class Corte { Simples, Basico, Nunca };
bool Cortado(Corte c, Nivel n);

struct Periodo {
  rtl::Date dataInicial, dataFinal;
  rtl::Time horaInicial{0, 0, 0, 0}, horaFinal{23, 59, 59, 0};
};

// The condition that the sale `tabela` ("tvenda") lies in the period, both bounds included
// to the second. The dates alone bound `Data` first so that the date index is used; a sale
// without a time counts as sold at 00:00:00. Parameters pDI, pHI, pDF, pHF.
std::string CondicaoPeriodo(const std::string& tabela = "tvenda");
// The condition on a record's `Data` alone (pDI, pDF), both dates included.
std::string CondicaoData(const std::string& coluna);
void BindPeriodo(db::Params& p, const Periodo& periodo);
// "01/03/2024 00:00:00 a 15/03/2024 23:59:59", or with `soData` "01/03/2024 a  15/03/2024".
std::string TextoPeriodo(const Periodo& periodo, bool soData = false);

// How a value prints: currency ("R$ 1.234,56"), a quantity ("2", "2,5"), a percentage
// ("12,50"), a date (dd/mm/yyyy), a time of day (hh:nn or hh:nn:ss) or text as stored.
enum class Formato { Texto, Dinheiro, Quantidade, Percentual, Data, Hora, HoraLonga };
std::string Formata(const db::Field& f, Formato formato);

struct Coluna {
  std::string titulo, campo;
  Formato formato = Formato::Texto;
  double largura = 20;  // mm
  Corte corte = Corte::Nunca;
};

// One line of the summary. `Soma` adds `campo` over the printed rows; `Margem` is
// SUM(VlrMargem) / SUM(Total) × 100 of the rows (empty for a zero total); `DosTotais`
// reads `campo` of the one row of the report's totals query; `SomaLiquida` is
// SUM(Valor) − SUM(VlrTaxaTipoVenda). A total without `rotulo` prints under the column of
// its field.
struct Total {
  enum class Tipo { Soma, Margem, DosTotais, SomaLiquida };
  std::string rotulo, campo;
  Tipo tipo = Tipo::Soma;
  Formato formato = Formato::Dinheiro;
  Corte corte = Corte::Simples;
  std::string sufixo;  // "(%)"
};

// A fixed text of the column header band or of the summary.
struct Nota {
  std::string texto;
  Corte corte = Corte::Nunca;
};

// One column of the export: text as stored, a date as "AAAA/MM/DD", a number with
// "#,###,###,##0.00", or the fixed text `campo`.
struct ColunaPlanilha {
  enum class Tipo { Texto, Data, Numero, Fixo };
  std::string titulo, campo;
  Tipo tipo = Tipo::Texto;
  bool todosNiveis = true;  // false: left empty, header included, at "Simples" and "Basico"
};

// A result row by field name (case-insensitive), NULL kept.
using Linha = std::map<std::string, db::Field>;
std::vector<Linha> Linhas(const db::Result& r);
const db::Field& Valor(const Linha& l, const std::string& campo);

enum class Assunto { Nenhum, Vendedor, Mecanico, Cliente, Produto, Grupo, Placa, TipoPagamento };

// What the filter window hands to a report's query.
struct Filtro {
  Periodo periodo;
  std::int64_t assunto = 0;      // the chosen key (salesperson, mechanic, customer, ...)
  std::string placa;             // the chosen plate
  std::string assuntoTexto;      // what the subject picker shows
  Nivel nivel = Nivel::Completo;
};

struct Consulta {
  std::string sql;
  db::Params params;
};

// The company lines of the header, and the title texts a report builds from settings.
struct Cabecalho {
  std::string empresa, endereco, cidade;  // "QRLabel6", "QRLabel7", "QRLabel8"
};
Cabecalho LeCabecalho(db::Connection& c);

struct Modelo;

struct DefRelatorio {
  std::string filtro;     // "TF_RVendaVendProdutoPeriodo"
  std::string janela;     // the filter window's title
  std::string impressao;  // "TF_RVendaVendProduto"
  Assunto assunto = Assunto::Nenhum;
  std::string rotuloAssunto;  // "Selecione o Produto:" in the filter window
  std::string fixoAssunto;    // "Todos os Produtos": what a report without a subject shows
  // The title, or with naming settings ("vend"/"mec") the ending after "Relatorio <title>
  // por <name> por ".
  std::string titulo;
  std::string nomenclatura;  // "", "vend" or "mec"
  std::string legendaAssunto;  // "Cliente:", "Produto:"; built from the name setting otherwise
  std::string campoAssunto;    // the subject value is this field of the first row (else the picker's text)
  bool paisagem = false, modal = false, niveis = true, soData = false;
  bool excecaoGrupos = false;  // prints "Exceto Grupos " and the setting
  bool periodoDoDia = false;   // the filter window opens on today (else the month up to today)
  std::function<Consulta(db::Connection&, const Filtro&)> consulta;
  std::function<Consulta(db::Connection&, const Filtro&)> totais;  // the one row of `DosTotais`
  std::vector<Coluna> colunas;
  std::vector<Total> somas;
  std::vector<Nota> notasColunas, notasResumo;
  std::vector<ColunaPlanilha> planilha;  // empty: no export
  std::string tituloPlanilha;            // the window title when empty
  // Turns the rows into what the layout prints, and may change the model (settings).
  std::function<void(db::Connection&, const Filtro&, Modelo&)> ajusta;
};

// A report ready to lay out: its definition's columns and totals with the rows.
struct Modelo {
  std::string titulo, legendaAssunto, valorAssunto, periodo, excecao;
  std::vector<Coluna> colunas;
  std::vector<Total> somas;
  std::vector<Nota> notasColunas, notasResumo;
  std::vector<Linha> linhas;
  std::optional<Linha> totais;
  // Extra lines of the summary ("Quantidade de Veiculos:", ...) with their cut.
  std::vector<std::pair<std::string, Corte>> extras;
  bool paisagem = false;
};

// The report's rows and texts for `f`: the query opened with its parameters, the title
// and subject captions from the settings, the period caption.
Modelo ExecutaRelatorio(db::Connection& c, const DefRelatorio& d, const Filtro& f);
// The print at level `n`: what the level does not show is left out of the layout.
report::Document MontaRelatorio(const Modelo& m, Nivel n, const Cabecalho& cab, const rtl::DateTime& impresso);

// The export's header row and data rows at level `n`.
struct Planilha {
  std::vector<std::string> titulos;
  std::vector<std::vector<std::string>> linhas;
};
Planilha MontaPlanilha(const DefRelatorio& d, const std::vector<Linha>& linhas, Nivel n);

// The value of a summary line over `linhas` (nothing: an empty percentage).
std::optional<rtl::Decimal> ValorTotal(const Total& t, const std::vector<Linha>& linhas,
                                       const std::optional<Linha>& totais);

// The keys of "DefiniGrupoExlcRelQtdMecVend" that are whole numbers, and the condition
// that an item's group is none of them (each bound as its own parameter pG0, pG1, ...).
std::vector<std::int64_t> GruposExcluidos(const std::string& configuracao);
std::string CondicaoGrupos(const std::vector<std::int64_t>& grupos, db::Params& p);

// Every report of the "Vendas" menu.
const std::vector<DefRelatorio>& Relatorios();
const DefRelatorio* Relatorio(const std::string& filtro);

}  // namespace relvenda
