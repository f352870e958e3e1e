#pragma once
// TF_ListCheque1 and TF_ListChequeEmit1: the printed lists of the cheques still to be
// deposited whose date for cashing falls in a period, received or issued (Letter,
// portrait): the company lines, the title, "Período:" and "Imp:", two lines per cheque
// and the total "Total de Cheques:".
#include <string>
#include <vector>

#include "finance/cheques/Cheques.h"
#include "platform/report/document.h"
#include "platform/rtl/datetime.h"

namespace cheques {

struct LinhaLista {
  std::string controle, nome, entrada, bomPara, deposito, documento, numero, banco, agencia, numCheque, emitente;
  rtl::Decimal valor;
};
// The cheques without a deposit date whose `BomPara` lies from `inicio` to `fim`, both
// included, by `BomPara`; the person's and the bank's names joined (empty when missing).
std::vector<LinhaLista> ConsultaListaCheques(db::Connection& c, const TipoCheque& t, const rtl::Date& inicio,
                                             const rtl::Date& fim);

struct ListaCheques {
  bool emitidos = false;
  std::vector<std::string> empresa;  // the company's three header lines
  std::string periodo;                // "01/05/2026 a  31/05/2026"
  rtl::DateTime impresso;
  std::vector<LinhaLista> linhas;
};
// The company lines as the report header shows them.
std::vector<std::string> LinhasEmpresaLista(db::Connection& c);
// "R$ ##,###,###.00": no digit before the comma below one real.
std::string TotalCheques(const rtl::Decimal& v);
report::Document RelatorioCheques(const ListaCheques& l);
std::string PdfListaCheques(const ListaCheques& l);

}  // namespace cheques
