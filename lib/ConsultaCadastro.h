#pragma once
// The registry lookups a screen asks of the outside services: addresses by postal code
// or by street, municipality codes by name, companies in the federal register, persons
// by CPF and the state taxpayer registry. The service that talks to the post office, the
// federal revenue and the tax authorities installs itself here; until one is installed
// every lookup answers nothing. The screens call the lookups on the user-interface thread;
// a service that waits on the network does so off that thread, processing events meanwhile
// (lib/Espera.h), so the caller never runs it on a worker thread itself.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace lib {

struct EnderecoCep {
  std::string cep, tipoLogradouro, logradouro, complemento, bairro, municipio, uf, codigoIBGE;
};

struct MunicipioIBGE {
  std::string uf, municipio, codMunicipio;
};

struct EmpresaReceita {
  std::string nome;
  rtl::Date abertura;
  std::string fantasia, logradouro, numero, complemento, bairro, cidade, uf, cep, email;
  std::string telefone;  // as the register writes it, possibly two numbers
  std::string situacao;  // "ATIVA", "BAIXADA", ...
};

struct PessoaReceita {
  std::string nome;
  rtl::Date nascimento;
};

class ConsultaCadastro {
 public:
  virtual ~ConsultaCadastro() = default;
  // Failures of the services throw std::runtime_error with their message.
  virtual std::vector<EnderecoCep> BuscaPorCep(const std::string& cep) = 0;
  virtual std::vector<EnderecoCep> BuscaPorLogradouro(const std::string& uf, const std::string& cidade,
                                                      const std::string& logradouro, const std::string& bairro) = 0;
  virtual std::vector<MunicipioIBGE> BuscaMunicipio(const std::string& nome, const std::string& uf) = 0;
  virtual std::optional<EmpresaReceita> ConsultaCNPJ(const std::string& cnpj) = 0;
  virtual std::optional<PessoaReceita> ConsultaCPF(const std::string& cpf, const rtl::Date& nascimento) = 0;
  // The state registration of `cnpj` in state `uf`; empty when none.
  virtual std::string InscricaoEstadual(const std::string& uf, const std::string& cnpj) = 0;
};

// The installed service, or null.
ConsultaCadastro* ServicoConsultaCadastro();
// Installs `s` (the caller keeps ownership); answers the previous one.
ConsultaCadastro* DefineServicoConsultaCadastro(ConsultaCadastro* s);

// The company `cnpj` in the federal register through the installed service, as every
// screen asks it: the wait screen "Consultando CNPJ aguarde..." while it answers. Without
// a service the box "Consulta desativada, acesse a central de configuração e ative."; a
// failure of the service its error box. Nothing then, and nothing when the register does
// not know the company.
std::optional<EmpresaReceita> ConsultaCNPJReceita(const std::string& cnpj);

// The IBGE code of `cidade` in state `uf` through the installed service: the municipalities
// found by the accent-free name and the state, the last of the same state whose name equals
// the city's without accents and case. Empty without a service or a match; a failure of the
// service throws its error.
std::string CodigoMunicipioIBGE(const std::string& cidade, const std::string& uf);

}  // namespace lib
