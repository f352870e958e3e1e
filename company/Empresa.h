#pragma once
// The company record: the row of `tempresa` with the mail account (`tconfigemail`), the
// GSM modem (`tmodem`), the SAT data (`tsat`) and the digital certificate
// (`tcertificadodigital`), read, checked and written as one. Texts are held as stored:
// document numbers, postal codes and telephones as digits. Passwords, the SAT activation
// code and the certificate file are sealed with the installation key at rest and opened
// here (a legacy value in clear is read as it is and sealed at the next save).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace empresa {

struct DadosEmpresa {
  std::int64_t controle = 1;
  std::string cnpj, ie, razaoSocial, fantasia, im, cnae;
  rtl::Date dataNascimento;  // no date: 30/12/1899 is written
  std::string cep, rua, numero, complemento, bairro, cidade, estado, codigoMunicipio;
  rtl::Date dataAdesaoSN;
  std::string email, email2, site, telefone, fax, celular, celular2, idRadio;
  std::string regimeTributario = "01 - SIMPLES NACIONAL";
  std::string cfopRef, cfopRef1, csosnRef, cfopSt, cfopSt1, csosnSt;
  std::string logotipo, logotipoEstendido;  // JPEG bytes, empty for none
  bool ativo = true;
  rtl::Date dataCadastro;  // as stored (read only; the save keeps or sets it)
};

struct ContaEmail {
  std::string host, usuario, senha, usar, porta;  // usar: "NAO", "SIM" (STARTTLS), "SSL"
  bool padrao = true;  // mail goes through the system's default account
};

struct ModemSms {
  int modelo = -1;  // 0 none, 1 Daruma, 2 ZTE, 3 generic; -1 not chosen
  std::string porta, baud;
  int cmd = -1;
};

struct DadosSat {
  std::string assSwHouse, codigoAtivacao, nomeDll, versao, modelo, numSerieRPS;
};

struct CertificadoEmpresa {
  std::string modelo;  // "A1", "A3", "Nenhum"; empty: not chosen (nothing written)
  std::string nome, senha, numeroSerie;
  std::string arquivo;  // the PFX bytes
  rtl::Date validade;
};

struct CadastroEmpresa {
  DadosEmpresa empresa;
  ContaEmail email;
  ModemSms modem;
  DadosSat sat;
  CertificadoEmpresa certificado;
};

// Reads the company row `controle` and the companion rows; nothing when the company row
// does not exist.
std::optional<CadastroEmpresa> LeCadastroEmpresa(db::Connection& c, std::int64_t controle);

// A check that refused the record: the message and the object name of the field.
struct Recusa {
  std::string mensagem;
  std::string campo;
};

// The checks of the save, in order (name, company number, duplicates, lengths); nothing
// when the record may be saved.
std::optional<Recusa> ValidaEmpresa(db::Connection& c, const DadosEmpresa& d);

// A check of one field as the screen runs it when the field is left ("EditCpfCnpj",
// "EditRgInscEst", "EditNome").
std::optional<Recusa> ValidaCampoEmpresa(db::Connection& c, const DadosEmpresa& d, const std::string& campo);

// A write that failed: `acao` is the operation of the box ("atualizar cadastro do
// certificado digital"), what() the error text.
class FalhaGravacao : public std::runtime_error {
 public:
  FalhaGravacao(std::string acao, const std::string& erro) : std::runtime_error(erro), acao_(std::move(acao)) {}
  const std::string& acao() const { return acao_; }

 private:
  std::string acao_;
};

// Reads the expiry date of a PKCS#12 certificate: the day its end instant falls on in the
// time zone of the company's state `uf`; throws std::runtime_error when the data is no
// readable certificate or the password is wrong.
rtl::Date ValidadeCertificadoA1(const std::string& pfx, const std::string& senha, const std::string& uf = "");
// The expiry of the A3 certificate of that serial number on the tokens the PKCS#11 module
// sees (no PIN needed), likewise; a null date when no token holds it.
rtl::Date ValidadeCertificadoA3(const std::string& numeroSerie, const std::string& uf = "");

// Saves the record in one transaction with the company row locked (SELECT ... FOR
// UPDATE): the company row, the mail account, the modem, the certificate (by its model)
// and the SAT data. Missing companion rows are created first. Any failure rolls back
// everything and throws FalhaGravacao naming the write that failed; an A1 or A3
// certificate that expired before `hoje` is refused with its end date. `hoje` is the date a
// first save stores as DataCadastro. After the commit the logo files of `pasta` are
// rewritten or deleted to match (FalhaGravacao never comes from them; their errors are
// ignored).
void GravaCadastroEmpresa(db::Connection& c, const CadastroEmpresa& cad, const rtl::Date& hoje,
                          const std::filesystem::path& pasta);

// The stored A1 certificate (PFX bytes and password, opened), or nothing when none.
struct CertificadoA1 {
  std::string nome, pfx, senha;
};
std::optional<CertificadoA1> CertificadoArmazenado(db::Connection& c);

// Opens a stored secret: sealed values are opened, legacy clear values returned as they are.
std::string AbreSegredo(const std::string& armazenado);

}  // namespace empresa
