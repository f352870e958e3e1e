/*
 * Supports the vehicle list of a carrier, from typing a plate to storing the rows in tveictransp.
 * DigitaPlaca shapes a plate key by key, ChecaPlaca judges the finished text against the caller's
 * list and the table, and GravaVeiculos writes the outcome when the carrier is saved. Apart from
 * the two fixed name lists nothing is kept between calls: the caller holds the vehicles and the
 * confirmed and removed plates and passes them in. Rows are written and deleted by plate and
 * carrier together, not by Controle.
 */
#include "registry/suppliers/VeiculoTransp.h"

#include <algorithm>
#include <cctype>

#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "registry/suppliers/CadastrosFornecedor.h"

namespace fornecedores {

const std::vector<std::string>& TiposRodado() {
  // Built on the first call and kept until the program ends, so callers may hold the returned
  // reference.
  static const std::vector<std::string> v{"trNaoAplicavel", "trTruck",      "trToco",  "trCavaloMecanico",
                                          "trVAN",          "trUtilitario", "trOutros"};
  return v;
}

const std::vector<std::string>& TiposCarroceria() {
  static const std::vector<std::string> v{"tcNaoAplicavel",   "tcAberta", "tcFechada", "tcGraneleira",
                                          "tcPortaContainer", "tcSider"};
  return v;
}

std::vector<Veiculo> VeiculosDaTransportadora(db::Connection& c, std::int64_t transportadora) {
  std::vector<Veiculo> v;
  for (const auto& l : c.query("SELECT Controle,Placa,EstadoVeiculo,Renavam,Tipo,Carroceria,Tara,CapKG,CapM3,RNTC,"
                               "CPFMotorista,NomeMotorista,Ativo FROM tveictransp WHERE Transportadora = :pTransp"
                               " ORDER BY Controle DESC",
                               {{"pTransp", transportadora}})) {
    Veiculo x;
    x.controle = l["Controle"].asInt();
    x.placa = l["Placa"].asString();
    x.estadoVeiculo = l["EstadoVeiculo"].asString();
    x.renavam = l["Renavam"].asString();
    x.tipo = l["Tipo"].asString();
    x.carroceria = l["Carroceria"].asString();
    x.tara = static_cast<int>(l["Tara"].asInt());
    x.capKG = static_cast<int>(l["CapKG"].asInt());
    x.capM3 = static_cast<int>(l["CapM3"].asInt());
    x.rntc = l["RNTC"].asString();
    x.cpfMotorista = l["CPFMotorista"].asString();
    x.nomeMotorista = l["NomeMotorista"].asString();
    // Ativo is loaded for the caller but is not among the columns GravaVeiculos writes, so an
    // update leaves the stored value as it is.
    x.ativo = l["Ativo"].asString();
    v.push_back(std::move(x));
  }
  return v;
}

std::string RotuloVeiculos(std::size_t n) {
  if (n == 0) return "Clique no botão adicionar veiculo para cadastrar.";
  return std::to_string(n) + (n == 1 ? " Veiculo cadastrado." : " Veiculos cadastrados.");
}

std::optional<std::string> DigitaPlaca(const std::string& texto, char tecla) {
  // The casts matter where char is signed: passing a negative value, such as an accented letter's
  // byte, to these functions is undefined.
  const auto letra = [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; };
  const auto digito = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; };
  std::string t = texto;
  if (t.size() < 3 && !letra(tecla)) return std::nullopt;
  // The hyphen is supplied before the next check, which then sees the lengthened text: ABC plus 1
  // becomes ABC- and leaves as ABC-1.
  if (t.size() == 3 && digito(tecla)) t += '-';
  if (t.size() == 4 && t[3] == '-' && !digito(tecla)) return std::nullopt;
  if (t.size() == 5 && !letra(tecla) && !digito(tecla)) return std::nullopt;
  bool mercosul = false;
  // A capital at index 5 means the plate has a letter after its first digit, a format written
  // without a hyphen, so the one added earlier is taken out: ABC-1D plus 2 becomes ABC1D and
  // leaves as ABC1D2.
  if (t.size() == 6 && std::isupper(static_cast<unsigned char>(t[5]))) {
    t.erase(std::remove(t.begin(), t.end(), '-'), t.end());
    mercosul = true;
  }
  if (!mercosul && t.size() > 5 && !digito(tecla)) return std::nullopt;
  // Without a hyphen seven characters are a full plate, as in ABC1D23; with one, as in ABC-123,
  // the eighth is still to come.
  if (t.size() == 7 && t[3] != '-') return std::nullopt;
  if (t.size() >= 8) return std::nullopt;
  // Storing capitals is what lets the isupper test above recognise the letter when the next key
  // arrives.
  t += static_cast<char>(std::toupper(static_cast<unsigned char>(tecla)));
  return t;
}

RecusaPlaca ChecaPlaca(db::Connection& c, const std::string& placa, const std::vector<std::string>& lista,
                       bool inserindo, std::int64_t transportadora) {
  if (placa.empty()) return RecusaPlaca::Nenhuma;
  // The checks that need no database come first, so a repeated or malformed plate is refused
  // without a query.
  if (std::find(lista.begin(), lista.end(), placa) != lista.end()) return RecusaPlaca::NaLista;
  if (!lib::ValidaPlaca(placa) && !lib::ValidaPlacaMercosul(placa)) return RecusaPlaca::Invalida;
  const auto r = c.query("Select Transportadora,Placa From tveictransp Where Placa = :pP", {{"pP", placa}});
  if (r.empty()) return RecusaPlaca::Nenhuma;
  // A carrier being inserted has no stored vehicles yet, so a stored plate must belong to another
  // one.
  if (inserindo) return RecusaPlaca::OutraTransportadora;
  for (const auto& l : r)
    if (l["Transportadora"].asInt() != transportadora) return RecusaPlaca::OutraTransportadora;
  return RecusaPlaca::PropriaTransportadora;
}

namespace {

db::Param texto(const std::string& s) {
  if (s.empty()) return nullptr;
  return s;
}
db::Param numero(int n) {
  if (n <= 0) return nullptr;
  return std::int64_t{n};
}

}  // namespace

void GravaVeiculos(db::Connection& c, std::int64_t transportadora, const std::vector<Veiculo>& lista,
                   const std::vector<std::string>& confirmados, const std::vector<std::string>& removidos,
                   std::string* placaComFalha) {
  for (const auto& placa : confirmados) {
    if (placa.empty()) continue;
    const auto v = std::find_if(lista.begin(), lista.end(), [&](const Veiculo& x) { return x.placa == placa; });
    if (v == lista.end()) continue;  // removed again after it was confirmed
    // Set before the statements run, so that a throw leaves the current plate in it; it is cleared
    // only after both loops have finished.
    if (placaComFalha) *placaComFalha = placa;
    // One parameter set serves both the update and the insert, which use the same names.
    // RemoveMascara runs before texto, so a CPF it reduces to nothing is stored as NULL.
    db::Params p{{"pEstadoVeiculo", texto(v->estadoVeiculo)}, {"pRenavam", texto(v->renavam)},
                 {"pTipo", texto(v->tipo)},                   {"pCarroceria", texto(v->carroceria)},
                 {"pTara", numero(v->tara)},                  {"pCapKG", numero(v->capKG)},
                 {"pCapM3", numero(v->capM3)},                {"pRNTC", texto(v->rntc)},
                 {"pCPFMotorista", texto(lib::RemoveMascara(v->cpfMotorista))},
                 {"pNomeMotorista", texto(v->nomeMotorista)}, {"pP", placa},
                 {"pTransportadora", transportadora}};
    // Only this carrier's vehicle: a plate is never moved from another carrier.
    const bool existe = !c.query("SELECT Controle FROM tveictransp WHERE Placa = :pP AND Transportadora = :pT",
                                 {{"pP", placa}, {"pT", transportadora}})
                             .empty();
    if (existe)
      c.execute("update tveictransp set EstadoVeiculo = :pEstadoVeiculo, Renavam = :pRenavam, Tipo = :pTipo,"
                " Carroceria = :pCarroceria, Tara = :pTara, CapKG = :pCapKG, CapM3 = :pCapM3, RNTC = :pRNTC,"
                " CPFMotorista = :pCPFMotorista, NomeMotorista = :pNomeMotorista"
                " where Placa = :pP and Transportadora = :pTransportadora",
                p);
    else
      c.execute("insert into tveictransp ( Transportadora, Placa, EstadoVeiculo, Renavam, Tipo, Carroceria, Tara,"
                " CapKG, CapM3, RNTC, CPFMotorista, NomeMotorista) values ( :pTransportadora, :pP, :pEstadoVeiculo,"
                " :pRenavam, :pTipo, :pCarroceria, :pTara, :pCapKG, :pCapM3, :pRNTC, :pCPFMotorista,"
                " :pNomeMotorista)",
                p);
  }
  for (const auto& placa : removidos) {
    if (placa.empty()) continue;
    if (placaComFalha) *placaComFalha = placa;
    // The carrier in the condition keeps the same plate under another carrier from being deleted;
    // a plate that was never stored matches no row.
    c.execute("delete from tveictransp where Placa = :pP and Transportadora = :pT",
              {{"pP", placa}, {"pT", transportadora}});
  }
  if (placaComFalha) placaComFalha->clear();
}

void ExcluiTransportadora(db::Connection& c, std::int64_t controle) {
  // Handed to the shared person deletion, with CadastroTransportadora() telling it which registry
  // to act on.
  equipe::ExcluiPessoa(c, CadastroTransportadora(), controle);
}

}  // namespace fornecedores
