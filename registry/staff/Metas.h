#pragma once
// The goal panels of the salesperson (eleven figures) and mechanic (nine figures)
// registries for a period: each figure a row of caption, total and balance, left out
// when the role does not grant the figure's function. Amounts are exact decimals shown
// "R$ 1.234,56"; a figure whose settings do not read is shown as not available, with
// the reason, never as a number.
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace equipe {

struct LinhaMeta {
  std::string meta, total, saldo;
};

// The figure's function ("Funcao Meta 1 Total Bruto") granted to the logged-in role.
using PermiteMeta = std::function<bool(const std::string& funcao)>;

// Throws db::Error when a query fails.
std::vector<LinhaMeta> MetasVendedor(db::Connection& c, std::int64_t vendedor, const rtl::Date& inicio,
                                     const rtl::Date& fim, const PermiteMeta& permite);
std::vector<LinhaMeta> MetasMecanico(db::Connection& c, std::int64_t mecanico, const rtl::Date& inicio,
                                     const rtl::Date& fim, const PermiteMeta& permite);

// The goal functions, in panel order (eleven; the mechanic uses the first nine).
const std::vector<std::string>& FuncoesMeta();

// The mailed report of a panel: the company, the title, the period, the person, a blank
// line and one line per row (caption padded and cut to 55, a blank, the total padded to 10).
std::vector<std::string> MensagemMetas(const std::string& empresa, const rtl::Date& inicio, const rtl::Date& fim,
                                       const std::string& nome, const std::vector<LinhaMeta>& linhas);

}  // namespace equipe
