#pragma once
// The list of sales of the sale editor: the statement built from the field choice, the
// criterion text and the period, with every value bound. One row per sale number, newest
// first, each with one of its items' descriptions (the greatest of those the criterion
// matched). The grid asks for a page at a time: the sales after the last one it shows.
//
//   vendas::FiltroVenda f; f.campo = 1; f.texto = "JOSE"; f.periodo = 2;
//   f.linhas = vendas::kLinhasPorPagina;
//   auto r = c.query(vendas::ConsultaVendas(c, f, hoje).sql, ...);
#include <optional>
#include <string>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "sales/Consulta.h"

namespace vendas {

// The field choices, in the list's order.
enum CampoVenda {
  kTodosPesquisaveis, kCliente, kCpfCnpj, kCidade, kNumero, kNumeroFiscal, kPlaca, kVeiculo, kComDesconto,
  kPersonalizado, kPersonalizadoPromo, kVendedor, kProduto
};

struct FiltroVenda {
  int campo = kTodosPesquisaveis;
  std::string texto;
  int periodo = 0;        // 0 from a day of this month, 1 between two dates, 2 every sale
  std::string dia = "1";  // of period 0; empty or not a number: no date condition
  rtl::Date inicial, final;
  // The page: at most `linhas` sales (0: every one), those listed after `depoisDe`.
  int linhas = 0;
  struct Chave {
    rtl::Date data;  // null for a sale without a date
    std::string numero;
  };
  std::optional<Chave> depoisDe;
};

// The sales the grid asks for at a time.
inline constexpr int kLinhasPorPagina = 200;

// The list statement. The groups left out by the two custom choices are the setting
// VendaConsultaGruposPersonalizado (a comma list of group codes), "15,24,34" when unset.
Consulta ConsultaVendas(db::Connection& c, const FiltroVenda& f, const rtl::Date& hoje);

}  // namespace vendas
