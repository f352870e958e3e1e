/*
 * Answers the registry screens' lookups by turning each into a request to an outside service or a
 * search of a table, and the reply into the `lib` structures. Both postal-code searches check
 * their input, build a path and share `pede`, which finds the base address, makes the request and
 * reads the JSON. Network work goes through `ui::EmSegundoPlano`, with results written to locals
 * of the caller. `Opcoes` is shared by the network lookups, so a change to it reaches them all. In
 * the postal-code searches "nothing found" is an empty list, while failures are thrown as
 * `std::runtime_error` with a text for the user.
 */
#include "company/ConsultaCadastroWeb.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/util/MunicipiosIBGE.h"
#include "lib/CertificadoFiscal.h"
#include "fiscal/util/TextoFiscal.h"
#include "platform/ui/segundo_plano.h"
#include "platform/net/http.h"
#include "platform/os/paths.h"

namespace empresa {
namespace {

// Written as INI text so that `ObterEndereco` reads it just as it reads the file's contents.
const char* kServicosCep = "[ENDERECOS]\nCEP=https://viacep.com.br/ws/\n";

// Percent-encodes one path segment byte by byte: a space becomes %20, and a slash %2F, so it
// cannot split the segment. In UTF-8 "São" gives S%C3%A3o. The bytes are taken as unsigned because
// a negative char would be invalid for `isalnum` and would index `hex` out of range.
std::string parteCaminho(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') r += static_cast<char>(c);
    else r += '%', r += hex[c >> 4], r += hex[c & 15];
  }
  return r;
}

// A key that is missing, null or not a string gives an empty text instead of an exception, so a
// partial answer still fills the other fields.
std::string texto(const nlohmann::json& j, const char* chave) {
  const auto it = j.find(chave);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

lib::EnderecoCep endereco(const nlohmann::json& j) {
  lib::EnderecoCep e;
  e.cep = fiscal::SomenteNumeros(texto(j, "cep"));
  e.logradouro = texto(j, "logradouro");
  e.complemento = texto(j, "complemento");
  e.bairro = texto(j, "bairro");
  e.municipio = texto(j, "localidade");
  e.uf = texto(j, "uf");
  e.codigoIBGE = texto(j, "ibge");
  return e;
}

}  // namespace

ConsultaCadastroWeb::ConsultaCadastroWeb() { Opcoes.timeoutMs = 30000; }

std::vector<lib::EnderecoCep> ConsultaCadastroWeb::pede(const std::string& caminho) {
  std::string servicos = CarregarEnderecos(IniCep, "RUDaCEPServicos");
  // A missing file section and an empty key are treated alike: the built-in address takes over.
  if (ObterEndereco(servicos, "CEP").empty()) servicos = kServicosCep;
  std::string base = ObterEndereco(servicos, "CEP");
  // The callers' paths begin without a slash, so the base must end in one.
  if (!base.empty() && base.back() != '/') base += '/';
  net::HttpRequest q;
  q.url = base + caminho;
  net::HttpResponse r;
  try {
    ui::EmSegundoPlano([&] { r = net::httpRequest(q, Opcoes); });
  } catch (const net::TransferError& e) {
    // The transfer's own text names the address and the library's code: the user is told
    // what happened in words of the shop.
    switch (e.kind()) {
      case net::TransferError::Kind::Timeout: throw std::runtime_error("O serviço de CEP não respondeu no tempo limite.");
      case net::TransferError::Kind::Connect:
        throw std::runtime_error("Não foi possível conectar ao serviço de CEP: verifique a conexão com a internet.");
      case net::TransferError::Kind::Tls:
        throw std::runtime_error("A conexão segura com o serviço de CEP foi recusada (certificado não confiável).");
      default: throw std::runtime_error("O serviço de CEP não pôde ser consultado agora.");
    }
  }
  // Tested before `ok()`, which would turn them into an error: the service's refusal of a code or
  // street counts as nothing found.
  if (r.status == 400 || r.status == 404) return {};
  if (!r.ok()) throw std::runtime_error("O serviço de CEP respondeu com erro " + std::to_string(r.status) + ".");
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(r.body);
  } catch (const std::exception&) {
    throw std::runtime_error("O serviço de CEP respondeu algo que não é uma lista de endereços.");
  }
  std::vector<lib::EnderecoCep> lista;
  // A street search brings an array and a code search a single object. An object with the key
  // "erro", whatever its value, leaves the list empty.
  if (j.is_array()) {
    for (const auto& x : j)
      if (x.is_object()) lista.push_back(endereco(x));
  } else if (j.is_object() && !j.contains("erro")) {
    lista.push_back(endereco(j));
  }
  return lista;
}

std::vector<lib::EnderecoCep> ConsultaCadastroWeb::BuscaPorCep(const std::string& cep) {
  const std::string d = fiscal::SomenteNumeros(cep);
  // The mask is dropped first, so "01001-000" passes as 01001000; any other count of digits
  // answers empty without a request.
  if (d.size() != 8) return {};
  return pede(d + "/json/");
}

std::vector<lib::EnderecoCep> ConsultaCadastroWeb::BuscaPorLogradouro(const std::string& uf, const std::string& cidade,
                                                                      const std::string& logradouro,
                                                                      const std::string& bairro) {
  // Input too short for a search answers empty without a request. The sizes are in bytes, so an
  // accented letter in UTF-8 counts as two.
  if (uf.size() != 2 || cidade.size() < 3 || logradouro.size() < 3) return {};
  auto lista = pede(parteCaminho(uf) + "/" + parteCaminho(cidade) + "/" + parteCaminho(logradouro) + "/json/");
  // The request path has no place for the district, so it is filtered here, by the whole name and
  // not by a part of it. An empty district keeps every street found.
  if (!bairro.empty()) std::erase_if(lista, [&](const auto& e) { return !fiscal::SameTextAscii(e.bairro, bairro); });
  return lista;
}

std::vector<lib::MunicipioIBGE> ConsultaCadastroWeb::BuscaMunicipio(const std::string& nome, const std::string& uf) {
  std::vector<lib::MunicipioIBGE> r;
  fiscal::TRUDaIBGE ibge;
  for (const auto& m : ibge.BuscarPorNome(nome, uf, false)) r.push_back({m.UF, m.Nome, std::to_string(m.Codigo)});
  return r;
}

lib::EmpresaReceita ParaEmpresaReceita(const RespostaCNPJ& r) {
  lib::EmpresaReceita e;
  e.nome = r.RazaoSocial;
  e.abertura = r.Abertura;
  e.fantasia = r.Fantasia;
  e.logradouro = r.Endereco;
  e.numero = r.Numero;
  e.complemento = r.Complemento;
  e.bairro = r.Bairro;
  e.cidade = r.Cidade;
  e.uf = r.UF;
  e.cep = r.CEP;
  e.email = r.EndEletronico;
  e.telefone = r.Telefone;
  e.situacao = r.Situacao;
  return e;
}

// One object makes both requests, with the user's reading of the image between them. An empty
// optional means that the user gave up; failures come as exceptions.
std::optional<lib::EmpresaReceita> ConsultaCadastroWeb::ConsultaCNPJ(const std::string& cnpj) {
  TRUDaConsultaCNPJ c;
  c.IniServicos = IniCNPJ;
  c.Opcoes = Opcoes;
  std::string imagem;
  ui::EmSegundoPlano([&] { imagem = c.Captcha(); });
  if (!SolicitaCaptcha) throw std::runtime_error("Consulta do CNPJ sem tela para o captcha.");
  // This local hides the JSON helper of the same name for the rest of the method.
  const auto texto = SolicitaCaptcha(imagem);
  if (!texto || texto->empty()) return std::nullopt;
  RespostaCNPJ r;
  ui::EmSegundoPlano([&] { r = c.Consulta(cnpj, *texto, true); });
  return ParaEmpresaReceita(r);
}

std::optional<lib::PessoaReceita> ConsultaCadastroWeb::ConsultaCPF(const std::string& cpf, const rtl::Date& nascimento) {
  TRUDaConsultaCPF c;
  c.IniServicos = IniCPF;
  c.Opcoes = Opcoes;
  c.Captcha();  // the register no longer serves its captcha: always refused
}

std::string ConsultaCadastroWeb::InscricaoEstadual(const std::string& uf, const std::string& cnpj) {
  if (!Conexao) throw std::runtime_error("Consulta ao cadastro de contribuintes sem o banco de dados da empresa.");
  fiscal::TRUDaNFe nfe;
  auto& conf = nfe.Configuracoes();
  conf.Geral().setSSLLib(fiscal::libOpenSSL);
  conf.Arquivos().setPathSchemas(fiscal::InstalaSchemas(os::workFolder() / "NF-e" / "Schemas", "NFe"));
  conf.WebServices().setUF(uf);
  conf.WebServices().Ambiente = fiscal::taProducao;
  // Zero or less leaves the component's own time-out in place.
  if (Opcoes.timeoutMs > 0) conf.WebServices().setTimeOut(static_cast<int>(Opcoes.timeoutMs));
  nfe.SSL().ArquivoCAs = Opcoes.caBundle.string();
  // Done here, before the worker starts, because it may ask the user for the PIN.
  lib::ConfiguraCertificadoFiscal(*Conexao, nfe, SolicitaPIN);
  fiscal::TNFeConsultaCadastro& cad = nfe.WebServices().ConsultaCadastro;
  cad.UF = uf;
  cad.setCNPJ(cnpj);
  bool achou = false;
  ui::EmSegundoPlano([&] { achou = cad.Executar(); });
  // The authority's answer is told by its status and reason, so the caller never takes an empty
  // registration for a refusal.
  if (!achou) throw std::runtime_error(std::to_string(cad.cStat) + " - " + cad.xMotivo);
  return cad.RetConsCad().IE;
}

}  // namespace empresa
