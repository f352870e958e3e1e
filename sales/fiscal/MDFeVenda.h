#pragma once
// A sale's MDF-e (model 58, road modal, the sale's one NF-e): issued from the stored NF-e
// and the carrier's newest vehicle with its driver, under the sale's lock, with a number
// and numeric code reserved for the sale (a retry rebuilds the same manifest), recorded
// in one transaction only when authorised; then its closing event. The state of a sale's
// manifest comes from its archive rows ("MDF-E", then "EVE-E" once closed).
//
//   vendas::fiscal::PedidoMDFe p{.documento = "NC", .numero = "000123"};
//   p.imprime = [&](fiscal::mdfe::TRUDaMDFe& m) { m.Manifestos.Imprimir(); };
//   vendas::fiscal::EmiteMDFeVenda(c, mdfe, nfe, p);
#include <functional>
#include <string>

#include "platform/rtl/datetime.h"
#include "sales/fiscal/EmissaoNota.h"

namespace fiscal {
class TNFe;
}
namespace fiscal::mdfe {
class TMDFe;
class TRUDaMDFe;
}  // namespace fiscal::mdfe

namespace vendas::fiscal {

enum class SituacaoMDFe { Nenhum, Transito, Encerrado };
// From the sale's archive rows.
SituacaoMDFe SituacaoMDFeVenda(db::Connection& c, const std::string& documento, const std::string& numero);

struct PedidoMDFe {
  std::string documento, numero;
  bool perguntar = true;
  rtl::DateTime agora = rtl::DateTime::now();
  std::string verProc;
  // Puts the company's certificate on the component; throws with the message to show.
  std::function<void(::fiscal::mdfe::TRUDaMDFe&)> configuraCertificado;
  // Prints the component's manifests (issue) or its event batch (closing).
  std::function<void(::fiscal::mdfe::TRUDaMDFe&)> imprime;
  // The numeric code of a new key (8 digits); unset: random.
  std::function<int()> codigoNumerico;
};

// The carrier's vehicle and driver as the manifest takes them.
struct VeiculoMDFe {
  std::string placa, renavam, uf, tipo, carroceria, cpfMotorista, nomeMotorista;
  int tara = 0, capKG = 0, capM3 = 0;
};
// The newest vehicle (highest Controle) of the sale's carrier; false without one.
bool VeiculoDaVenda(db::Connection& c, const std::string& documento, const std::string& numero, VeiculoMDFe& v);

// Fills the manifest from the company row, the sale's authorised NF-e and the vehicle
// (the number, code and moment are the caller's).
void MontaMDFeVenda(db::Connection& c, const ::fiscal::TNFe& nfe, const VeiculoMDFe& v, ::fiscal::mdfe::TMDFe& m);

// The component's layout (3.00) and the environment of the settings row. Throws when the
// installation has no MDF-e settings.
void ConfiguraAmbienteMDFe(db::Connection& c, ::fiscal::mdfe::TRUDaMDFe& mdfe);

// Issue, or the reprint of a manifest the sale already has. `nfe` reads the stored NF-e.
Resultado EmiteMDFeVenda(db::Connection& c, ::fiscal::mdfe::TRUDaMDFe& mdfe, ::fiscal::TRUDaNFe& nfe,
                         const PedidoMDFe& p);
// The closing event of the sale's manifest, or its reprint once closed.
Resultado EncerraMDFeVenda(db::Connection& c, ::fiscal::mdfe::TRUDaMDFe& mdfe, const PedidoMDFe& p);

}  // namespace vendas::fiscal
