#pragma once
// TF_RChegada: the vehicle arrival sheet of a quote that goes with the car to the
// mechanic: company and phone, the quote's kind, number, dates, salesperson, mechanic,
// vehicle, plate and km, its items, the observation, the total and "ENTREGAR ESTA FICHA
// NO CAIXA". The vehicle's years only for a plate of 8 characters.
#include <string>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace vendas {

report::Document FichaChegada(db::Connection& c, const std::string& documento, const std::string& numero,
                              const std::string& empresa, const std::string& telefone, const rtl::DateTime& impressao);

}  // namespace vendas
