#pragma once
// The quotation reports: TF_RCotacao, the list of the register's search ("Listagem da
// Relação das Cotações"), and the quotations-versus-sales counts: by salesperson of the
// shop's own links (TF_RCotacaoVendaLocal), by origin (TF_RCotacaoVendaTodos) and by
// telemarketing operator (TF_RCotacaoVendaTelemarketing), over the sales of a period.
#include <string>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"
#include "sales/Cotacao.h"

namespace db {
class Connection;
}

namespace vendas {

report::Document ImprimeCotacoes(db::Connection& c, const Consulta& consulta, const std::string& selecao,
                                 const rtl::DateTime& impressao);

enum class CotacaoVenda { Local, Todos, Telemarketing };
// `periodo`, when given, is the period caption instead of "Periodo: <start> a <end>".
report::Document ImprimeCotacaoVenda(db::Connection& c, CotacaoVenda tipo, const rtl::Date& inicial,
                                     const rtl::Date& final_, const rtl::DateTime& impressao,
                                     const std::string& periodo = {});

}  // namespace vendas
