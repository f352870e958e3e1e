#pragma once
// The receivables prints: TF_RContaR, the printed list of the listed receivables (A4
// landscape: company lines, "Imp:", the subtitle of the filters, one line per receivable
// and the sums of value, interest and total), and TF_Carne, the payment booklet of an
// origin document's open instalments (A4 portrait, the customer's and the company's stub
// side by side per instalment).
#include <functional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/report/document.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace receber {

// The three company lines of the prints' title.
std::vector<std::string> LinhasEmpresa(db::Connection& c);

struct ListaContaR {
  std::vector<std::string> empresa;
  std::string subtitulo;
  rtl::DateTime impresso;
  std::vector<std::vector<std::string>> linhas;  // the columns of kColunasListaContaR
  rtl::Decimal valor, juros, total;
};
extern const std::vector<std::string> kColunasListaContaR;
// The rows of the list statement (SqlContaR) as print lines.
ListaContaR MontaListaContaR(db::Connection& c, const db::Result& r, const std::string& subtitulo,
                             const rtl::DateTime& agora);
report::Document TF_RContaR(const ListaContaR& l);
void MostraListaContaR(const ListaContaR& l);
// Where both prints go: the modal preview (tests take the document).
std::function<void(report::Document)>& PreviewContaR();

struct ParcelaCarne {
  std::string cliente, prestacao, vencimento, valor, emissao, origem;
};
struct Carne {
  std::vector<std::string> empresa;
  std::vector<ParcelaCarne> parcelas;
};
// The open instalments of the origin document, in the order of their keys.
Carne MontaCarne(db::Connection& c, const std::string& docOrigem, const std::string& numOrigem);
report::Document TF_Carne(const Carne& c);
void MostraCarne(const Carne& c);

}  // namespace receber
