#pragma once
// The money reports over the cash book: the balance of every cash account over a period
// ("Relatorio de Balancete do Caixa") and every entry of the accounts a setting names as
// cash money ("Relatorio de Toda a Movimentação Integral de Dinheiro"), as printed lists.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "screens/Listagem.h"

namespace db {
class Connection;
}

namespace pagar {

// Credits and debits per cash account (entries of accounts without a row come together
// under an empty name), with the totals and the difference credits − debits.
acesso::Listagem RelatorioBalancete(db::Connection& c, const rtl::Date& inicio, const rtl::Date& fim);

// The account codes of "DefiniContaCaixaMovIntegralDinheiro": the comma-separated parts
// that are whole numbers.
std::vector<std::int64_t> ContasMovDinheiro(const std::string& configuracao);
// The entries of those accounts, newest first; `completo` adds the totals and the
// difference above the count.
acesso::Listagem RelatorioMovDinheiro(db::Connection& c, const std::vector<std::int64_t>& contas,
                                      const rtl::Date& inicio, const rtl::Date& fim, bool completo);

}  // namespace pagar
