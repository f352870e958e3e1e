#pragma once
// How the answers of the registry lookups fill a customer's edit page: one address of a
// postal-code search, a company of the federal register (its phone text split into the
// phone fields) and the municipality code of a city.
#include <string>
#include <vector>

#include "lib/ConsultaCadastro.h"
#include "registry/customers/Cliente.h"

namespace clientes {

// Street (type, name and, unless it gives a number range, the complement), district,
// city, state, code and the masked postal code.
void PreencheEndereco(const lib::EnderecoCep& e, Cliente& k);
// Name, opening date, trade name, address, e-mail and phones of a company.
void PreencheEmpresa(const lib::EmpresaReceita& e, Cliente& k);
// The code of the last city of `achados` in state `uf` whose name equals `cidade`
// without accents and case; empty when none.
std::string CodigoMunicipio(const std::vector<lib::MunicipioIBGE>& achados, const std::string& cidade,
                            const std::string& uf);

}  // namespace clientes
