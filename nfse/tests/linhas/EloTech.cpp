// The rows of EloTech (nfse/provedores/EloTech.cpp): its own ABRASF 2.03 schema, the
// requester's identification in every message but the plain issue, the service items last in
// Servico, the message itself as the SOAP body without action.
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// A password XML escapes, found in no saved file in any form.
constexpr const char* kSenha = "el&<tech>";

LinhaProvedor EloTech(std::string operacao, std::string raiz) {
  LinhaProvedor l;
  l.nome = "EloTech" + operacao;
  l.provedor = "EloTech";
  l.versao = "2.03";
  l.operacao = operacao;
  l.acao = "\"\"";
  l.tipoConteudo = "text/xml";
  l.corpo = raiz;
  l.raiz = std::move(raiz);
  l.schema = "ELOTECH/nfse_v2_03.xsd";
  l.resposta = "EloTech/" + operacao + ".xml";
  l.usuario = "loja";
  l.senha = kSenha;
  l.certificadoCliente = false;
  // Two items, the second with a deduction by a CPF; the municipality of incidence the
  // service requires.
  l.ajustarRps = [](nfse::TNFSe& n) {
    n.Servico.MunicipioIncidencia = 3501905;
    for (const auto& [descricao, valor] : {std::pair{"Troca de oleo", "600"}, std::pair{"Filtro", "400"}}) {
      auto& i = n.Servico.ItemServico.New();
      i.ItemListaServico = "1401";
      i.CodigoCnae = "4520001";
      i.Descricao = descricao;
      i.Quantidade = nfse::D("1");
      i.ValorUnitario = i.ValorTotal = nfse::D(valor);
    }
    auto& d = n.Servico.ItemServico[1].DadosDeducao;
    d.TipoDeducao = nfse::tdMateriais;
    d.CpfCnpj = "123.456.789-09";
    d.ValorTotalNotaFiscal = nfse::D("400");
  };
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The requester first, with the test flag of the test environment; the lot counts the
    // notes; the items last in Servico.
    Com(EloTech("EnviarLote", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<EnviarLoteRpsEnvio xmlns=\"http://shad.elotech.com.br/schemas/iss/nfse_v2_03.xsd\">"
                       "<IdentificacaoRequerente><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345"
                       "</InscricaoMunicipal><Senha>el&amp;&lt;tech&gt;</Senha><Homologa>true</Homologa>"
                       "</IdentificacaoRequerente><LoteRps versao=\"2.03\">",
                       "<QuantidadeRps>2</QuantidadeRps>",
                       "<MunicipioIncidencia>3501905</MunicipioIncidencia><ListaItensServico><ItemServico>",
                       "<DadosDeducao><TipoDeducao>M</TipoDeducao><Cpf>12345678909</Cpf><ValorTotalNotaFiscal>400.00"
                       "</ValorTotalNotaFiscal></DadosDeducao></ItemServico></ListaItensServico></Servico>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "EL-55"}, {"SegredosSalvos", "0"}};
        }),
    // The lot is queried by its number; the items come back from where the writer puts them.
    Com(EloTech("ConsultarLote", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"</IdentificacaoRequerente><NumeroLote>9</NumeroLote></ConsultarLoteRpsEnvio>"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "901"}, {"Nota1.Itens", "2"}, {"Nota1.Item2.Deducao", "M:12345678909"}};
        }),
    Com(EloTech("ConsultarNFSePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"</IdentificacaoRps><IdentificacaoRequerente>"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "901"}, {"Nota1.Rps", "7"}, {"Nota1.Itens", "2"}};
        }),
    // The answer is markup: an escaped character of a note's text stays a character of it.
    Com(EloTech("ConsultarNFSePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "EloTechConsultarNFSePorRpsTextoEscapado";
          l.resposta = "EloTech/ConsultarNFSePorRpsTextoEscapado.xml";
          l.lido = {{"Sucesso", "S"}, {"Nota1", "901"}, {"Discriminacao1", "Kit <Filtro> & oleo"}};
        }),
    // The range and services queries name the requester where the layout names the issuer,
    // password and test flag included.
    Com(EloTech("ConsultarNFSePorFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<ConsultarNfseFaixaEnvio xmlns=\"http://shad.elotech.com.br/schemas/iss/nfse_v2_03.xsd\">"
                       "<IdentificacaoRequerente><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345"
                       "</InscricaoMunicipal><Senha>el&amp;&lt;tech&gt;</Senha><Homologa>true</Homologa>"
                       "</IdentificacaoRequerente><Faixa><NumeroNfseInicial>101</NumeroNfseInicial>"};
          l.ausentes = {"<Prestador>"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "901"}, {"SegredosSalvos", "0"}};
        }),
    Com(EloTech("ConsultarServicoPrestado", "ConsultarNfseServicoPrestadoEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<ConsultarNfseServicoPrestadoEnvio xmlns=\"http://shad.elotech.com.br/schemas/iss/nfse_v2_03.xsd\">"
                       "<IdentificacaoRequerente><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>",
                       "<Homologa>true</Homologa></IdentificacaoRequerente><PeriodoEmissao><DataInicial>2024-03-01"};
          l.ausentes = {"<Prestador>"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "901"}};
        }),
    Com(EloTech("ConsultarServicoTomado", "ConsultarNfseServicoTomadoEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<ConsultarNfseServicoTomadoEnvio xmlns=\"http://shad.elotech.com.br/schemas/iss/nfse_v2_03.xsd\">"
                       "<IdentificacaoRequerente><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>",
                       "<Homologa>true</Homologa></IdentificacaoRequerente><PeriodoEmissao><DataInicial>2024-03-01"};
          l.ausentes = {"<Consulente>"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "901"}};
        }),
    Com(EloTech("Cancelar", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.chaveNFSe = " 0123456789abcdef0123456789ABCDEF ";
          l.trechos = {"</IdentificacaoRequerente><Pedido><InfPedidoCancelamento><IdentificacaoNfse><Numero>101</Numero>",
                       "<ChaveAcesso>0123456789abcdef0123456789ABCDEF</ChaveAcesso><CodigoCancelamento>1</CodigoCancelamento>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}, {"SegredosSalvos", "0"}};
        }),
    // The service's refusal is the answer: its message, nothing else.
    Com(EloTech("Cancelar", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "EloTechCancelarRecusado";
          l.chaveNFSe = "0123456789abcdef0123456789abcdef";
          l.resposta = "EloTech/CancelarErro.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E79"}, {"Erro1", "Nota ja cancelada"}};
        }),
    // The replaced note's cancellation carries its access key, the RPS after it.
    Com(EloTech("Substituir", "SubstituirNfseEnvio"),
        [](LinhaProvedor& l) {
          l.chaveNFSe = "0123456789abcdef0123456789abcdef";
          l.trechos = {"</IdentificacaoRequerente><SubstituicaoNfse><Pedido><InfPedidoCancelamento>",
                       "<ChaveAcesso>0123456789abcdef0123456789abcdef</ChaveAcesso><CodigoCancelamento>1</CodigoCancelamento>"};
          l.lido = {{"Sucesso", "S"}, {"NotaSubstituida", "101"}, {"NotaSubstituidora", "102"}, {"SegredosSalvos", "0"}};
        }),
    // Without the note's access key the element is written empty, which the schema refuses:
    // nothing is sent.
    Com(EloTech("Cancelar", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "EloTechCancelarSemChave";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X800"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(EloTech, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
