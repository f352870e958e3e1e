// The rows of eGoverneISS (nfse/provedores/eGoverneISS.cpp): "eis:NotaFiscal" data-contract
// records, in a lot or alone, inside "tem:request" of SOAP 1.1 operations, with the
// company's access key; the lot queried by its code and notes cancelled by number.
#include <fstream>

#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// An access key that XML escapes: sent escaped once, found in no saved file in any form.
constexpr const char* kChave = "CH&<77>";

LinhaProvedor eGoverneISS(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "eGoverneISS" + operacao;
  l.provedor = "eGoverneISS";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "http://tempuri.org/INotaFiscalEletronicaServico/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = soap + "/request";
  l.raiz = std::move(raiz);
  l.resposta = "eGoverneISS/" + operacao + ".xml";
  l.certificadoCliente = false;
  l.chaveAcesso = kChave;
  return l;
}

// A taker with a mobile of eleven digits, an e-mail and the country "BRASIL".
void Tomador(nfse::TNFSe& n) {
  n.Tomador.Contato.Telefone = "(19) 99808-1234";
  n.Tomador.Contato.Email = "joao@cliente.example";
  n.Tomador.Endereco.xMunicipio = "Amparo";
  n.Tomador.Endereco.xPais = "BRASIL";
  n.Servico.CodigoTributacaoMunicipio = "1401";
  n.DataEmissaoRps = {{2024, 3, 5}, {10, 0, 0, 0}};
}

const std::string kNota =
    "<eis1:Aliquota>5.0000</eis1:Aliquota><eis1:Atividade>1401</eis1:Atividade><eis1:CEPPrestacaoServico>68270-000"
    "</eis1:CEPPrestacaoServico><eis1:ChaveAutenticacao>CH&amp;&lt;77&gt;</eis1:ChaveAutenticacao>"
    "<eis1:CidadePrestacaoServico>Amparo</eis1:CidadePrestacaoServico><eis1:DataRecibo>2024-03-05</eis1:DataRecibo>"
    "<eis1:EnderecoPrestacaoServico>Rua B</eis1:EnderecoPrestacaoServico><eis1:EstadoPrestacaoServico>SP"
    "</eis1:EstadoPrestacaoServico><eis1:Homologacao>false</eis1:Homologacao><eis1:NotificarTomadorPorEmail>true"
    "</eis1:NotificarTomadorPorEmail><eis1:NumeroRecibo>7</eis1:NumeroRecibo><eis1:SemIncidenciaISS>false"
    "</eis1:SemIncidenciaISS><eis1:SimplesNacional>false</eis1:SimplesNacional><eis1:SubstituicaoTributaria>false"
    "</eis1:SubstituicaoTributaria><eis1:Tomador><eis2:CPF>12345678909</eis2:CPF><eis2:DDD>199</eis2:DDD><eis2:Email>"
    "joao@cliente.example</eis2:Email><eis2:Endereco><eis2:Bairro>Centro</eis2:Bairro><eis2:CEP>68270000</eis2:CEP>"
    "<eis2:Cidade>Amparo</eis2:Cidade><eis2:Estado>SP</eis2:Estado><eis2:Logradouro>Rua B</eis2:Logradouro>"
    "<eis2:Numero>10</eis2:Numero><eis2:Pais>BRASIL</eis2:Pais></eis2:Endereco><eis2:Nome>JOAO DA SILVA</eis2:Nome>"
    "<eis2:Telefone>98081234</eis2:Telefone></eis1:Tomador><eis1:TomadorEstrangeiro>false</eis1:TomadorEstrangeiro>"
    "<eis1:Valor>1000.00</eis1:Valor><eis1:ValorDeducao>0.00</eis1:ValorDeducao><eis1:ValorPisPasep>6.50"
    "</eis1:ValorPisPasep>";

const std::vector<LinhaProvedor> kLinhas = {
    // The lot: each record renamed for the lot, the key escaped once; the lot's code the
    // digits at the end of the service's message.
    Com(eGoverneISS("EnviarLote", "EmitirEmLote", "eis:Notas"),
        [](LinhaProvedor& l) {
          l.ajustarRps = Tomador;
          l.trechosEnvelope = {"<tem:EmitirEmLote><tem:request><eis:Notas><eis1:ChaveAutenticacao>CH&amp;&lt;77&gt;"
                               "</eis1:ChaveAutenticacao><eis1:EmailContato></eis1:EmailContato><eis1:Notas>"
                               "<eis1:NotaFiscalLoteDTO>" + kNota + "</eis1:NotaFiscalLoteDTO><eis1:NotaFiscalLoteDTO>",
                               "</eis1:NotaFiscalLoteDTO></eis1:Notas></eis:Notas></tem:request></tem:EmitirEmLote>",
                               "xmlns:eis2=\"http://schemas.datacontract.org/2004/07/"
                               "Eissnfe.Dominio.DataTransferObject.Contribuinte\""};
          l.lido = {{"Sucesso", "S"},
                    {"NumeroLote", "4521"},
                    {"Alertas", ":Lote recebido com sucesso. Codigo do lote: 45-21"},
                    {"SegredosSalvos", "0"}};
        }),
    Com(eGoverneISS("EnviarLote", "EmitirEmLote", "eis:Notas"),
        [](LinhaProvedor& l) {
          l.nome = "eGoverneISSEnviarLoteRecusado";
          l.resposta = "eGoverneISS/EnviarLoteRecusado.xml";
          l.lido = {{"Sucesso", "N"}, {"Erro1", "Chave de autenticacao invalida"}};
        }),
    // Accepted without a lot code: nothing to query, not a lot received.
    Com(eGoverneISS("EnviarLote", "EmitirEmLote", "eis:Notas"),
        [](LinhaProvedor& l) {
          l.nome = "eGoverneISSEnviarLoteSemCodigo";
          l.resposta = "eGoverneISS/EnviarLoteSemCodigo.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X212"}};
        }),
    Com(eGoverneISS("EnviarLote", "EmitirEmLote", "eis:Notas"),
        [](LinhaProvedor& l) {
          l.nome = "eGoverneISSEnviarLoteCortada";
          l.resposta = "eGoverneISS/Cortada.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    Com(eGoverneISS("EnviarLote", "EmitirEmLote", "eis:Notas"),
        [](LinhaProvedor& l) {
          l.nome = "eGoverneISSEnviarLotePaginaDeErro";
          l.resposta = "eGoverneISS/PaginaDeErro.html";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}};
        }),
    Com(eGoverneISS("EnviarLote", "EmitirEmLote", "eis:Notas"),
        [](LinhaProvedor& l) {
          l.nome = "eGoverneISSEnviarLoteVazia";
          l.resposta = "eGoverneISS/Vazia.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X201"}};
        }),
    Com(eGoverneISS("EnviarLote", "EmitirEmLote", "eis:Notas"),
        [](LinhaProvedor& l) {
          l.nome = "eGoverneISSEnviarLoteSemChave";
          l.chaveAcesso.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X124"}};
        }),
    // One note: the bare record; the link's "&amp;" read as "&".
    Com(eGoverneISS("GerarNfse", "Emitir", "eis:NotaFiscal"),
        [](LinhaProvedor& l) {
          l.ajustarRps = Tomador;
          l.trechosEnvelope = {"<tem:Emitir><tem:request><eis:NotaFiscal>" + kNota +
                               "</eis:NotaFiscal></tem:request></tem:Emitir>"};
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "201"},
                    {"CodigoVerificacao", "AB12"},
                    {"Link", "https://nfse.egov.example/nota?n=201&a=AB12"},
                    {"SegredosSalvos", "0"}};
        }),
    // A result without Erro and without any message: an error all the same.
    Com(eGoverneISS("GerarNfse", "Emitir", "eis:NotaFiscal"),
        [](LinhaProvedor& l) {
          l.nome = "eGoverneISSGerarNfseSilencio";
          l.resposta = "eGoverneISS/GerarNfseSilencio.xml";
          l.lido = {{"Sucesso", "N"}, {"Erro1", "Ocorreu um erro, sem retorno do provedor"}};
        }),
    // The lot the caller names.
    Com(eGoverneISS("ConsultarLote", "ConsultarLote", "eis:ChaveAutenticacao"),
        [](LinhaProvedor& l) {
          l.trechosEnvelope = {"<tem:request><eis:ChaveAutenticacao>CH&amp;&lt;77&gt;</eis:ChaveAutenticacao>"
                               "<eis:CodigoLote>9</eis:CodigoLote></tem:request>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "201"}, {"Links", "201:https://nfse.egov.example/nota?n=201&a=AB12"},
                    {"SegredosSalvos", "0"}};
        }),
    // A note of the lot refused: the lot is not a success.
    Com(eGoverneISS("ConsultarLote", "ConsultarLote", "eis:ChaveAutenticacao"),
        [](LinhaProvedor& l) {
          l.nome = "eGoverneISSConsultarLoteComErro";
          l.resposta = "eGoverneISS/ConsultarLoteComErro.xml";
          l.lido = {{"Sucesso", "N"}, {"Erro1", "RPS 8 rejeitado: aliquota invalida"}};
        }),
    Com(eGoverneISS("ConsultarLote", "ConsultarLote", "eis:ChaveAutenticacao"),
        [](LinhaProvedor& l) {
          l.nome = "eGoverneISSConsultarLoteVazio";
          l.resposta = "eGoverneISS/ConsultarLoteVazio.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}};
        }),
    // In homologation the cancellation says so.
    Com(eGoverneISS("Cancelar", "Cancelar", "eis:ChaveAutenticacao"),
        [](LinhaProvedor& l) {
          l.trechosEnvelope = {"<tem:Cancelar><tem:request><eis:ChaveAutenticacao>CH&amp;&lt;77&gt;"
                               "</eis:ChaveAutenticacao><eis:Homologacao>true</eis:Homologacao><eis:NumeroNota>101"
                               "</eis:NumeroNota></tem:request></tem:Cancelar>"};
          l.lido = {{"Sucesso", "S"}, {"Alertas", ":Nota cancelada"}, {"SegredosSalvos", "0"}};
        }),
    Com(eGoverneISS("Cancelar", "Cancelar", "eis:ChaveAutenticacao"),
        [](LinhaProvedor& l) {
          l.nome = "eGoverneISSCancelarRecusado";
          l.resposta = "eGoverneISS/CancelarRecusado.xml";
          l.lido = {{"Sucesso", "N"}, {"Erro1", "Nota inexistente"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(eGoverneISS, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// The lot query after a send: the lot the caller names wins over the code the send
// remembered; without one, the remembered code serves once; then nothing is left to query.
TEST(eGoverneISS, TheLotQueryTakesTheCallersLotAndTheRememberedCodeOnlyWithoutOne) {
  MunicipioLoopback municipio(testing_support::CaminhoFonte("nfse/tests/respostas"), false);
  municipio.ResponderPor({{"EmitirEmLote", "eGoverneISS/EnviarLote.xml"}, {"ConsultarLote", "eGoverneISS/ConsultarLote.xml"}});
  fiscal_teste::Instalacao inst;
  const std::string url = municipio.Url("/nfse");
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[3501905]\nNome=Amparo\nUF=SP\nProvedor=eGoverneISS\nVersao=1.00\nProRecepcionar=" << url
      << "\nHomRecepcionar=" << url << "\n";
  nfse::TRUDaNFSeX c;
  Preparar(c, inst.dir.path());
  c.Aguardar = [](unsigned) {};
  c.Configuracoes().Geral().setCodigoMunicipio(3501905);
  c.Configuracoes().Geral().Emitente.WSChaveAcesso = "CH1";
  c.Configuracoes().Geral().ConsultaLoteAposEnvio = false;
  const auto enviar = [&] {
    c.NotasFiscais().Clear();
    PreencherRps(c.NotasFiscais().New().NFSe, "7");
    c.Emitir("1", nfse::meLoteAssincrono, false);
    ASSERT_TRUE(c.WebService().Emite.Sucesso)
        << (c.WebService().Emite.Erros.Count() ? c.WebService().Emite.Erros[0].Descricao : "");
  };
  const auto codigoPedido = [&] {
    const auto pedidos = municipio.Pedidos();
    const std::string& corpo = pedidos.back().corpo;
    const auto i = corpo.find("<eis:CodigoLote>"), f = corpo.find("</eis:CodigoLote>");
    return i == std::string::npos || f == std::string::npos ? std::string("(nenhum)") : corpo.substr(i + 16, f - i - 16);
  };
  enviar();
  c.ConsultarLoteRps("", "77");
  EXPECT_EQ(codigoPedido(), "77");
  enviar();
  c.ConsultarLoteRps("", "");
  EXPECT_EQ(codigoPedido(), "4521");
  EXPECT_TRUE(c.WebService().ConsultaLoteRps.Sucesso);
  const std::size_t antes = municipio.Pedidos().size();
  c.ConsultarLoteRps("", "");
  EXPECT_EQ(municipio.Pedidos().size(), antes);
  ASSERT_GT(c.WebService().ConsultaLoteRps.Erros.Count(), 0u);
  EXPECT_EQ(c.WebService().ConsultaLoteRps.Erros[0].Codigo, "X111");
}

}  // namespace
}  // namespace nfse_teste
