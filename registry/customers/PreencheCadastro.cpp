/*
 * Copies lookup answers into a Cliente in memory, without touching the database. The two fill
 * functions overwrite each field they assign, even with an empty value, and leave the others as
 * they were. PreencheEmpresa does not set codigoMunicipio, while PreencheEndereco does.
 */
#include "registry/customers/PreencheCadastro.h"

#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/rtl/text.h"

namespace clientes {

void PreencheEndereco(const lib::EnderecoCep& e, Cliente& k) {
  k.cep = lib::MascaraCEP(e.cep);
  k.endereco = e.tipoLogradouro + " " + e.logradouro;
  const std::string inicio = lib::ConverteMaiuscula(rtl::Utf8Copy(e.complemento, 1, 2));
  // "de 101 a 500" starts with DE and stays out of the street, while "Bloco B" is appended to it.
  if (!e.complemento.empty() && inicio != "DE" && inicio != "AT") k.endereco += " " + e.complemento;
  k.bairro = e.bairro;
  k.cidade = e.municipio;
  k.estado = e.uf;
  k.codigoMunicipio = e.codigoIBGE;
}

void PreencheEmpresa(const lib::EmpresaReceita& e, Cliente& k) {
  k.nome = e.nome;
  k.dataNascimento = e.abertura;
  k.nomeFantasia = e.fantasia;
  k.endereco = e.logradouro;
  k.numero = e.numero;
  k.bairro = rtl::Utf8Copy(e.bairro, 1, 40);
  if (e.complemento.find('*') == std::string::npos) k.complemento = e.complemento;
  k.cidade = e.cidade;
  k.estado = e.uf;
  k.cep = e.cep;
  k.email = e.email;
  const std::string fone = lib::RemoveEspacos(lib::RemoveMascara(e.telefone));
  // The length decides the field: 10 is a landline, 11 a mobile, 20 two landlines run together and
  // cut after the tenth. Other lengths change no phone.
  if (fone.size() == 10) {
    k.telefone = lib::MascaraTelefone(fone);
  } else if (fone.size() == 11) {
    k.celular = lib::MascaraCelular(fone);
  } else if (fone.size() == 20) {
    k.telefone = lib::MascaraTelefone(fone.substr(0, 10));
    k.telefone2 = lib::MascaraTelefone(fone.substr(10, 10));
  }
}

std::string CodigoMunicipio(const std::vector<lib::MunicipioIBGE>& achados, const std::string& cidade,
                            const std::string& uf) {
  const auto normal = [](const std::string& s) { return lib::ConverteMaiuscula(lib::RemoveAcentos(s)); };
  std::string codigo;
  for (const auto& m : achados)
    if (m.uf == uf && normal(m.municipio) == normal(cidade)) codigo = m.codMunicipio;
  return codigo;
}

}  // namespace clientes
