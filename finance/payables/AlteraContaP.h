#pragma once
// The four changes of the payables list that skip the edit page: the issue date with its
// reason noted, the value of a recurring instalment, the due date of one payable and of
// every listed one. A settled payable keeps its dates and value. Each is one transaction
// over the row it reads under lock.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace db {
class Connection;
}

namespace pagar {

extern const char* const kJaRecebido;

// The answers: the refusal (empty when done or when nothing was to be done).
// A new issue date after the due date changes nothing.
std::string AlteraEmissaoContaP(db::Connection& c, std::int64_t controle, const std::string& motivo,
                                const rtl::Date& data);
// `Valor` and `Total` = value + interest amount of a recurring instalment, noted with `agora`.
std::string AlteraValorRecorrenteContaP(db::Connection& c, std::int64_t controle, rtl::Decimal valor,
                                        const rtl::DateTime& agora);
// A due date before the issue date changes nothing.
std::string AlteraVencimentoContaP(db::Connection& c, std::int64_t controle, const rtl::Date& data);
// The open listed payables whose issue date is not after `data` take it as their due date;
// answers how many changed.
int AlteraVencimentoTudoContaP(db::Connection& c, const std::vector<std::int64_t>& controles, const rtl::Date& data);

}  // namespace pagar
