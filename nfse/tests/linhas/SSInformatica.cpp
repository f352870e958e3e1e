// The rows of SSInformatica 2.03 (nfse/provedores/SSInformatica.cpp): the ABRASF "Request"
// operations with a WS-Security UsernameToken of its own in every call.
#include <libxml/tree.h>

#include "fiscal/util/Criptografia.h"
#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// The token as the UsernameToken profile 1.0 has it: the nonce Base64, the creation time
// with its offset, the password the Base64 of the company's CNPJ as configured, and the
// token's Id "UsernameToken-" and the Base64 of the SHA-1 of nonce, time and password.
void ConferirToken(const std::string& corpo) {
  const fiscal::TDocumentoXml env(corpo, true);
  const auto* token = nfse::xml::Achar(env.Raiz(), "UsernameToken");
  ASSERT_NE(token, nullptr) << corpo;
  const std::string nonce = nfse::xml::Texto(token, "Nonce"), criado = nfse::xml::Texto(token, "Created"),
                    senha = nfse::xml::Texto(token, "Password");
  EXPECT_EQ(nfse::xml::Texto(token, "Username"), "ss.user");
  EXPECT_EQ(senha, fiscal::Base64Encode("11222333000181"));
  const std::string numero = fiscal::Base64Decode(nonce);
  EXPECT_FALSE(numero.empty());
  EXPECT_EQ(numero.find_first_not_of("0123456789"), std::string::npos) << numero;
  EXPECT_LE(std::stoll(numero), 99999998);
  ASSERT_EQ(criado.size(), 25u) << criado;
  EXPECT_EQ(criado[10], 'T');
  xmlChar* valor = xmlGetNsProp(const_cast<xmlNode*>(token), BAD_CAST "Id",
                                BAD_CAST "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd");
  ASSERT_NE(valor, nullptr) << "wsu:Id";
  const std::string id = reinterpret_cast<const char*>(valor);
  xmlFree(valor);
  EXPECT_EQ(id, "UsernameToken-" + fiscal::Base64Encode(fiscal::SHA1(nonce + criado + senha)));
}

LinhaProvedor SSInformatica(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "SSInformatica" + operacao;
  l.provedor = "SSInformatica";
  l.versao = "2.03";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.03/nfse_v2.0.3.xsd";
  l.resposta = "SSInformatica/" + operacao + ".xml";
  l.usuario = "ss.user";
  l.senha = "nao-enviada";
  l.conferirPedido = ConferirToken;
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // Each RPS signed, the lot not; the password is never the company's web-service one.
    Com(SSInformatica("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico"};
          l.trechos = {"<LoteRps Id=\"Lote_0009\" versao=\"2.03\">"};
          l.lido = {{"Protocolo", "SS-203"}, {"Sucesso", "S"}, {"SegredosSalvos", "0"}};
        }),
    // The one-RPS issue is answered one level deeper.
    Com(SSInformatica("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(SSInformatica("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo <5L> & filtro"}};
        }),
    Com(SSInformatica("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
    Com(SSInformatica("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "SSInformaticaRespostaCortada";
          l.resposta = "SSInformatica/Cortada.xml";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Protocolo", ""}};
        }),
};

INSTANTIATE_TEST_SUITE_P(SSInformatica, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
