#pragma once
// The registry lookups of lib/ConsultaCadastro.h over the outside services: postal codes
// by code or by street from the postal-code service (JSON over HTTPS; its address is the
// key "CEP" of section ENDERECOS of "RUDaCEPServicos.ini" in the program's folder, a
// base address under which "<cep>/json/" and "<UF>/<cidade>/<rua>/json/" are asked),
// municipality codes from the built-in IBGE table, and the federal revenue's company
// and person registers (ConsultaReceita.h), whose captcha the user reads through
// `SolicitaCaptcha`, and the state taxpayer registry of the NF-e web services with the
// company's certificate (an A3 one's PIN asked through `SolicitaPIN`). Called on the user-interface thread: every request runs on a worker
// thread while the screen keeps processing events, and the captcha is asked on the
// user-interface thread between the two requests of the company register.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "company/ConsultaReceita.h"
#include "lib/ConsultaCadastro.h"
#include "platform/net/transfer.h"

namespace db {
class Connection;
}

namespace empresa {

class ConsultaCadastroWeb : public lib::ConsultaCadastro {
 public:
  ConsultaCadastroWeb();
  std::filesystem::path IniCep;  // empty: the program's folder + "RUDaCEPServicos.ini"
  std::filesystem::path IniCNPJ, IniCPF;
  net::TransferOptions Opcoes;  // time-out 30 s
  // Shows the captcha image and answers the typed text (nothing: the user gave up).
  std::function<std::optional<std::string>(const std::string& imagem)> SolicitaCaptcha;
  // The company database, whose certificate the taxpayer registry query presents.
  db::Connection* Conexao = nullptr;
  std::function<std::optional<std::string>()> SolicitaPIN;

  std::vector<lib::EnderecoCep> BuscaPorCep(const std::string& cep) override;
  std::vector<lib::EnderecoCep> BuscaPorLogradouro(const std::string& uf, const std::string& cidade,
                                                   const std::string& logradouro, const std::string& bairro) override;
  std::vector<lib::MunicipioIBGE> BuscaMunicipio(const std::string& nome, const std::string& uf) override;
  std::optional<lib::EmpresaReceita> ConsultaCNPJ(const std::string& cnpj) override;
  std::optional<lib::PessoaReceita> ConsultaCPF(const std::string& cpf, const rtl::Date& nascimento) override;
  // The state taxpayer registry at the authority of `uf` (production environment); the
  // first registration it answers. A refusal of the authority (taxpayer not found,
  // service not offered) throws with its status and reason, as transport failures do.
  std::string InscricaoEstadual(const std::string& uf, const std::string& cnpj) override;

 private:
  std::vector<lib::EnderecoCep> pede(const std::string& caminho);
};

// The answer of the company register in the form the screens take.
lib::EmpresaReceita ParaEmpresaReceita(const RespostaCNPJ& r);

}  // namespace empresa
