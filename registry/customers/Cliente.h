#pragma once
// One customer (a row of tcli) and its save and delete: the save's checks in their fixed
// order with the duplicate checks of the settings, the write of the row, its optical
// prescription and its vehicles with their maintenance dates, and the cloud queue, all in
// one transaction with the uniqueness checks; the delete with the check of every table
// that refers to the customer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "registry/customers/Otica.h"
#include "registry/customers/Veiculo.h"

namespace db {
class Connection;
}

namespace clientes {

// The edit page's texts as shown (masks included); the save removes the masks.
struct Cliente {
  std::string controle;  // typed key; empty lets the database give one
  std::string cpfCnpj, rgInscEst, nome, nomeFantasia, im;
  std::string sexo;  // "M", "F", "O" or empty
  rtl::Date dataNascimento;  // null: none (stored as 30/12/1899)
  std::string cep, endereco, numero, complemento, bairro, cidade, estado, codigoMunicipio;
  std::string email, email2, site, telefone, telefone2, celular, celular2, idRadio, obs;
  std::string issReter;  // "S", "N" or empty
  bool ativo = true;
  rtl::Date dataCadastro;  // read only
};

// The stored row of `controle` with phones, document and postal code masked as the edit
// page shows them, or nothing.
std::optional<Cliente> LeCliente(db::Connection& c, std::int64_t controle);

// A refused check: its message and the field (component name) that gets the focus.
struct Recusa {
  std::string mensagem;
  std::string campo;
  bool limpaCampo = false;
};

// The document checks of the save and of leaving the document field: check digits, digit
// count and duplicates (`alterado`: the key of the row being altered, 0 on an insert).
std::optional<Recusa> VerificaDocumento(db::Connection& c, const std::string& documento, std::int64_t alterado);
// The required main fields (setting ClienteObrigatorioCadastroPrincipais).
std::optional<Recusa> VerificaCamposPrincipaisCliente(const Cliente& k);
// The phones and mobiles already recorded for another customer.
std::optional<Recusa> VerificaTelefoneJaCadastrado(db::Connection& c, const Cliente& k, std::int64_t alterado);
// The e-mails already recorded for another customer (the shared default e-mail of the
// setting ClienteEmailPadraoLiberado excepted).
std::optional<Recusa> VerificaEmailJaCadastrado(db::Connection& c, const Cliente& k, std::int64_t alterado);
// Every check of the save, in order; the three duplicate checks by their settings.
std::optional<Recusa> VerificaCliente(db::Connection& c, const Cliente& k, std::int64_t alterado);

struct DadosGravacao {
  std::optional<Otica> otica;             // written when the optical box is shown
  const ListaVeiculos* veiculos = nullptr;  // pending vehicle changes; null: none
  bool assumeModeloObs = true;
};
struct Gravacao {
  std::int64_t controle = 0;
  std::vector<std::string> tarefas;  // workers to start after the commit
  int itensReagendados = 0;
};
// The save: under the registry's save lock, the checks again and then the row, the
// optical prescription, the vehicles and the cloud queue, in one transaction. A refused
// check answers it in `recusa` and writes nothing; a failure shows "Ação: Tentativa de
// inserir cadastro de cliente." (or "atualizar", or the vehicle's) with its error, rolls
// everything back and answers nothing.
std::optional<Gravacao> GravaCliente(db::Connection& c, const Cliente& k, std::int64_t alterado,
                                     const DadosGravacao& dados, const rtl::Date& hoje,
                                     std::optional<Recusa>* recusa = nullptr);

// What holds the customer: the names of the records that refer to it ("Vendas",
// "Contratos", ...), empty when it may be deleted.
std::vector<std::string> ClienteReferenciado(db::Connection& c, std::int64_t controle);
std::string TextoClienteReferenciado(const std::vector<std::string>& registros);
// Deletes the customer with its optical prescription and its vehicles (and whatever else
// the schema list declares as belonging to it) after the references are checked again
// (acesso::RegistroEmUso with the refusal text when one holds it),
// queued for the cloud, in one transaction; throws on failure. Answers the workers.
std::vector<std::string> ExcluiCliente(db::Connection& c, std::int64_t controle);

// The customers whose welcome e-mail failed and none succeeded, ordered as asked.
std::vector<std::int64_t> ClientesErroBoasVindas(db::Connection& c);

}  // namespace clientes
