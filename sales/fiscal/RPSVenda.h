#pragma once
// A sale's RPS (the provisional service receipt the municipality turns into an NFS-e):
// the RPS and batch numbers drawn for the sale under the settings row's lock, kept for a
// retry, and the note of the service-invoice component filled from the sale's service
// lines, its customer, the company and the NFS-e settings, with the ISS computed and
// rounded by the installation's rule.
#include <string>

#include "sales/fiscal/NFSeConfiguracao.h"

namespace db {
class Connection;
}
namespace nfse {
class TRUDaNFSeX;
}

namespace vendas::fiscal {

// The two roundings of the ISS, on the value's decimal text (at most 15 significant
// digits, as it is shown). `digitos` is the count of decimals (its sign is ignored).
// First rule: a first dropped digit of 5 or more rounds toward positive infinity, any
// other rounds to the nearest (2.465 -> 2.47, 2.4649 -> 2.46).
double ArredondaValorNFSe(int digitos, double valor);
// Second rule ("Arredonda(ii)"): a first dropped digit above 5 as the first rule, below 5
// cut; exactly 5 goes by the digit two places before it: odd as the first rule, even cut
// (2.465 -> 2.46, 2.565 -> 2.57).
double ArredondaValorNFSeParidade(int digitos, double valor);
// An exact decimal text ("2.465", "-0.125") rounded by `IssCalculo`: "Arredonda",
// "Arredonda(ii)", "Trunca" at two decimals; any other text leaves it as it is.
std::string ArredondaISS(const std::string& issCalculo, const std::string& valor);

// The numbers drawn for the sale's RPS: its number and series (both empty when the
// municipality numbers the RPS), the batch, whether the number came from the pool of
// cancelled RPS numbers, and whether an earlier attempt already sent it.
struct RpsReservado {
  std::string numero, serie, lote;
  bool pool = false;
  bool enviado = false;
};
// The sale's reservation, or a new one: the batch after tnfse.NumLote and every batch
// drawn ("1" while NumLote is empty); the lowest pooled RPS number nobody holds when the
// pool is in use, else the number after tnfse.NumRPS and every number drawn (the sale's
// number while NumRPS is empty). Under the settings row's lock, so two workstations never
// draw the same.
RpsReservado ReservaRPS(db::Connection& c, const std::string& documento, const std::string& numero);
// The reservation's RPS goes to the municipality: a later attempt asks for its note first.
void MarcaRPSEnviado(db::Connection& c, const std::string& documento, const std::string& numero);

// Appends the sale's RPS to the component's notes (the component set up by ConfiguraNFSeX)
// with the reserved numbers. Writes nothing. On failure the note appended stays, partly
// filled, and the message says so.
ResultadoNFSe AlimentaNFSeX(db::Connection& c, nfse::TRUDaNFSeX& nfse, const std::string& documento,
                            const std::string& numero, const RpsReservado& rps);

}  // namespace vendas::fiscal
