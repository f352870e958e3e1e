#pragma once
// The columns, totals and query pieces the sales reports have in common, and the lists
// of each family of reports that Relatorios() puts together.
#include <string>
#include <vector>

#include "sales/relatorios/RelatorioVenda.h"

namespace relvenda {

inline Coluna Texto(const std::string& titulo, const std::string& campo, double largura = 25,
                    Corte corte = Corte::Nunca) {
  return {titulo, campo, Formato::Texto, largura, corte};
}
inline Coluna Data(const std::string& titulo = "Data", const std::string& campo = "Data") {
  return {titulo, campo, Formato::Data, 17, Corte::Nunca};
}
inline Coluna Qtd(const std::string& titulo, const std::string& campo, Corte corte = Corte::Nunca) {
  return {titulo, campo, Formato::Quantidade, 12, corte};
}
inline Coluna Dinheiro(const std::string& titulo, const std::string& campo, Corte corte) {
  return {titulo, campo, Formato::Dinheiro, 22, corte};
}
// "Custo", "Total", "Margem" and "( % )" with the frame's cuts.
inline Coluna Custo() { return Dinheiro("Custo", "CustoReal", Corte::Simples); }
inline Coluna TotalCol(const std::string& campo = "Total") { return Dinheiro("Total", campo, Corte::Basico); }
inline Coluna Margem() { return Dinheiro("Margem", "VlrMargem", Corte::Simples); }
inline Coluna Percentual(const std::string& campo = "Margem") {
  return {"( % )", campo, Formato::Percentual, 12, Corte::Simples};
}
inline std::vector<Coluna> Financeiras(bool custo = true) {
  std::vector<Coluna> v;
  if (custo) v.push_back(Custo());
  v.push_back(TotalCol());
  v.push_back(Margem());
  v.push_back(Percentual());
  return v;
}
inline std::vector<Coluna> operator+(std::vector<Coluna> a, const std::vector<Coluna>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Total Soma(const std::string& rotulo, const std::string& campo, Formato f = Formato::Dinheiro,
                  Corte corte = Corte::Simples) {
  return {rotulo, campo, Total::Tipo::Soma, f, corte, {}};
}
// The usual money totals, "Extra:" after "Custo:" when asked.
inline std::vector<Total> SomasPadrao(bool extra = false) {
  std::vector<Total> v{Soma("Total:", "Total"), Soma("Custo:", "CustoReal")};
  if (extra) v.push_back(Soma("Extra:", "Extra"));
  for (auto t : {Soma("Comissão:", "Comissao"), Soma("Personalizada:", "ComissaoPV"),
                 Soma("Taxa Tipo Venda:", "VlrTaxaTipoVenda"), Soma("Valor  Margem:", "VlrMargem")})
    v.push_back(t);
  v.push_back({"Percentual Margem:", "", Total::Tipo::Margem, Formato::Percentual, Corte::Simples, "(%)"});
  return v;
}
// The same labels read from the one row of the report's totals query.
inline std::vector<Total> SomasDosTotais() {
  std::vector<Total> v;
  for (auto t : SomasPadrao(true)) {
    t.tipo = Total::Tipo::DosTotais;
    if (t.campo.empty()) t.campo = "Margem";
    v.push_back(t);
  }
  return v;
}
inline std::vector<Total> operator+(std::vector<Total> a, const std::vector<Total>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The items of the period's sales, each joined to its sale by kind and number.
inline const char* kItensDaVenda =
    " FROM titemvenda INNER JOIN tvenda ON tvenda.Documento = titemvenda.Documento AND "
    "tvenda.Numero = titemvenda.Numero ";
// The sums of an item group under the item columns' names, with the group's margin
// percentage (NULL for a zero total).
inline const char* kSomasItens =
    "SUM(titemvenda.CustoReal) AS CustoReal, SUM(titemvenda.Total) AS Total, SUM(titemvenda.VlrMargem) AS VlrMargem, "
    "SUM(titemvenda.Extra) AS Extra, SUM(titemvenda.Comissao) AS Comissao, SUM(titemvenda.ComissaoPV) AS ComissaoPV, "
    "SUM(titemvenda.VlrTaxaTipoVenda) AS VlrTaxaTipoVenda, SUM(titemvenda.Quantidade) AS Quantidade, "
    "SUM(titemvenda.VlrMargem) / NULLIF(SUM(titemvenda.Total), 0) * 100 AS Margem ";

// The sale's personalised commission: its items' (the header does not keep it).
inline const char* kComissaoPVVenda =
    "(SELECT SUM(i2.ComissaoPV) FROM titemvenda i2 WHERE i2.Documento = tvenda.Documento AND "
    "i2.Numero = tvenda.Numero)";

Consulta ComPeriodo(std::string sql, const Filtro& f);

void RelatoriosVendedor(std::vector<DefRelatorio>& v);
void RelatoriosCliente(std::vector<DefRelatorio>& v);
void RelatoriosMecanico(std::vector<DefRelatorio>& v);
void RelatoriosProduto(std::vector<DefRelatorio>& v);
void RelatoriosPlacaTipo(std::vector<DefRelatorio>& v);
void RelatoriosDia(std::vector<DefRelatorio>& v);

}  // namespace relvenda
