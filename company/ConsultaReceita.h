#pragma once
// The federal revenue's public registers, fetched and parsed over HTTPS (TLS 1.2 or later,
// the server's certificate verified): the company register by CNPJ (captcha image, form
// posted with the captcha text, result page read by its labels) and the person register by
// CPF. Form values are URL-encoded. The addresses come from the services file of the
// program's folder (section ENDERECOS; keys CAPTCH, REFER and POST), else from the
// built-in public pages.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/transfer.h"
#include "platform/rtl/datetime.h"

namespace empresa {

class ERUDaConsultaCNPJException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class ERUDaConsultaCPFException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value of the first line of a services text that holds `chave` followed by "=".
std::string ObterEndereco(const std::string& servicos, const std::string& chave);
// The services text: the file `ini` when it exists, else the built-in text of `recurso`
// ("RUDaConsultaCNPJServicos" or "RUDaConsultaCPFServicos").
std::string CarregarEnderecos(const std::filesystem::path& ini, const std::string& recurso);
// "a=1&b=x%20y" from pairs, each name and value percent-encoded.
std::string CorpoFormulario(const std::vector<std::pair<std::string, std::string>>& campos);

struct RespostaCNPJ {
  std::string CNPJ, EmpresaTipo;
  rtl::Date Abertura;
  std::string RazaoSocial, Fantasia, Porte, CNAE1;
  std::vector<std::string> CNAE2;
  std::string Endereco, Numero, Complemento, CEP, Bairro, Cidade, UF, Situacao, SituacaoEspecial;
  rtl::Date DataSituacao, DataSituacaoEspecial;
  std::string NaturezaJuridica, EndEletronico, Telefone, EFR, MotivoSituacaoCad;
  std::string IBGE_Municipio, IBGE_UF;
};

// The register's error text found in a page, or empty (company lookup).
std::string ProcurarMensagemErroCNPJ(const std::string& pagina);
// Reads a result page (UTF-8) into the answer; `pesquisarIBGE` looks the municipality
// code up. Throws ERUDaConsultaCNPJException "Não foi possível obter os dados." when the
// page holds no company name.
RespostaCNPJ LerPaginaCNPJ(const std::string& pagina, bool removerEspacosDuplos, bool pesquisarIBGE);

class TRUDaConsultaCNPJ {
 public:
  TRUDaConsultaCNPJ();
  std::filesystem::path IniServicos;  // empty: the program's folder + resource name + ".ini"
  net::TransferOptions Opcoes;        // time-out 30 s
  bool PesquisarIBGE = false;
  // The captcha image. Throws ERUDaConsultaCNPJException with the download message.
  std::string Captcha();
  // Posts the form (at most three times while the answer is the request page), checks
  // the page for the register's error texts and reads it.
  RespostaCNPJ Consulta(const std::string& cnpj, const std::string& captcha, bool removerEspacosDuplos);

 private:
  std::string servicos();
  std::string cookies_;
};

struct RespostaCPF {
  std::string CPF, Nome, DataNascimento, Situacao, DataInscricao, Emissao, CodCtrlControle, DigitoVerificador;
};

std::string ProcurarMensagemErroCPF(const std::string& pagina);
RespostaCPF LerPaginaCPF(const std::string& pagina, bool removerEspacosDuplos);

class TRUDaConsultaCPF {
 public:
  std::filesystem::path IniServicos;
  net::TransferOptions Opcoes;
  TRUDaConsultaCPF();
  // Always refused: the register no longer serves its captcha image.
  [[noreturn]] void Captcha();
  RespostaCPF Consulta(const std::string& cpf, const std::string& dataNasc, const std::string& captcha,
                       bool removerEspacosDuplos);
};

}  // namespace empresa
