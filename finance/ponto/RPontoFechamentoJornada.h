#pragma once
// TF_RPontoFechamentoJornada: the print of closed days ("Listagem Espelho de Ponto"), A4
// landscape, with the company lines, the filter line, "Imp:" as the print-date setting
// says, one line per day and the totals of worked, expected and difference time. The
// monthly mirror is the same print titled "Espelho de Ponto" with "Referente: MM/YYYY"
// and no print date. Every pair a listed day holds is printed (pairs 3 to 5 as columns
// when any day has them), and each column is as wide as its widest text so that no
// caption or value runs into the next or past the page.
#include <string>
#include <vector>

#include "finance/ponto/Fechamento.h"
#include "platform/report/document.h"
#include "platform/rtl/datetime.h"

namespace ponto {

struct LinhaRelatorio {
  std::string data, diaSemana, tipoJornada, tipoHorario, nome, e1, s1, e2, s2, realizado, esperado;
  std::string e3, s3, e4, s4, e5, s5;  // the further pairs the day's total counts
};
struct Relatorio {
  std::string titulo = "Listagem Espelho de Ponto";
  std::string filtro = "Visualizando unico registro";
  std::vector<std::string> empresa;  // up to three lines
  DataImpressao data;
  rtl::DateTime impresso;
  std::vector<LinhaRelatorio> linhas;
};

report::Document TF_RPontoFechamentoJornada(const Relatorio& r);
// The PDF bytes of the print.
std::string PdfRelatorio(const Relatorio& r);

}  // namespace ponto
