// The rows of EL (nfse/provedores/EL.cpp): its own "Rps" layout in a lot sent inside a
// session of the service, plain "el" operations on SOAP 1.1 without a certificate; and EL
// 2.04, the ABRASF second layout with the header and the message in CDATA.
#include <fstream>

#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// A password that XML escapes: sent escaped once, found in no saved file in any form.
constexpr const char* kSenha = "S&nha<1>";

// What the layout requires of an RPS that the test company's leaves empty: the issuer's
// name, address and e-mail, and one service item.
void RpsCompleto(nfse::TNFSe& n) {
  n.Prestador.RazaoSocial = "AUTO PECAS TESTE";
  n.Prestador.Endereco.CodigoMunicipio = "3550308";
  n.Prestador.Endereco.xMunicipio = "Sao Paulo";
  n.Prestador.Endereco.UF = "SP";
  n.Prestador.Contato.Email = "fiscal@autopecas.example";
  n.Tomador.Endereco.xMunicipio = "Amparo";
  n.Tomador.Contato.Email = "joao@cliente.example";
  auto& i = n.Servico.ItemServico.New();
  i.CodLCServ = "14.01";
  i.CodServ = "1401";
  i.Quantidade = nfse::D("1");
  i.Descricao = "Troca de oleo & filtro";
  i.ValorUnitario = i.ValorTotal = nfse::D("1000");
  i.Aliquota = nfse::D("5");
  i.ValorISS = nfse::D("50");
}

LinhaProvedor EL(std::string operacao, std::string corpo) {
  LinhaProvedor l;
  l.nome = "EL" + operacao;
  l.provedor = "EL";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "\"\"";  // SOAP 1.1's empty action
  l.tipoConteudo = "text/xml";
  l.corpo = corpo;
  l.raiz = std::move(corpo);
  l.resposta = "EL/" + operacao + ".xml";
  l.certificadoCliente = false;
  l.senha = kSenha;
  l.ajustarRps = RpsCompleto;
  return l;
}

// The send: the session opened, the lot sent with its identifier, the session closed.
LinhaProvedor Envio(const std::string& corpo) {
  LinhaProvedor l = EL("EnviarLote", corpo);
  l.sequencia = {"autenticarContribuinte", "EnviarLoteRpsEnvio", "finalizarSessao"};
  l.respostasPor = {{"autenticarContribuinte", "EL/AbrirSessao.xml"}, {"finalizarSessao", "EL/FecharSessao.xml"}};
  return l;
}

LinhaProvedor Lote() {
  LinhaProvedor l = Envio("EnviarLoteRpsEnvio");
  l.campo = "arquivo";
  l.raiz = "LoteRps";
  l.schema = "EL/el-nfse.xsd";
  return l;
}

LinhaProvedor EL204(std::string operacao, const std::string& soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "EL204" + operacao;
  l.provedor = "EL";
  l.versao = "2.04";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = soap + "Request/nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "EL/nfse_v2-04.xsd";
  l.resposta = "EL204/" + operacao + ".xml";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot in CDATA under the session's identifier; its Id the lot number padded to 13,
    // the issuer a CNPJ; each RPS without attributes, its Id the last 15 characters of
    // zeros, number and series; the provider and the service in different municipalities.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.trechosEnvelope = {"<hashIdentificador>7f3a91c0e2d4b8a6</hashIdentificador><arquivo><![CDATA[<LoteRps "};
          l.trechos = {"<Id>0000000000009</Id><NumeroLote>0009</NumeroLote><QuantidadeRps>2</QuantidadeRps>"
                       "<IdentificacaoPrestador><CpfCnpj>11222333000181</CpfCnpj><IndicacaoCpfCnpj>2</IndicacaoCpfCnpj>"
                       "<InscricaoMunicipal>12345</InscricaoMunicipal></IdentificacaoPrestador><ListaRps><Rps><Id>",
                       "<Rps><Id>0000000000007A1</Id><LocalPrestacao>1</LocalPrestacao><IssRetido>1</IssRetido>"
                       "<DataEmissao>2024-03-05T10:00:00</DataEmissao><IdentificacaoRps><Numero>7</Numero>"
                       "<Serie>A1</Serie><Tipo>1</Tipo></IdentificacaoRps>",
                       "<Servico><CodigoServico116>14.01</CodigoServico116><CodigoServicoMunicipal>1401"
                       "</CodigoServicoMunicipal><Quantidade>1.00</Quantidade><Unidade>UN</Unidade>"
                       "<Descricao>Troca de oleo &amp; filtro</Descricao><Aliquota>0.0500</Aliquota>"
                       "<ValorServico>1000.0000</ValorServico><ValorIssqn>50.0000</ValorIssqn></Servico>",
                       "<Valores><ValorServicos>1000.0000</ValorServicos><ValorPis>6.5000</ValorPis></Valores>"
                       "<Status>1</Status><CodigoMunicipioPrestacao>3501905</CodigoMunicipioPrestacao></Rps>"};
          l.ausentes = {"<Observacao>", "<RpsSubstituido>", "<IdentificacaoIntermediario>", "ValorDeducoes"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "PROT1"}, {"NumeroLote", "0009"},
                    {"Data", "2024-03-05 10:00:05"}, {"SegredosSalvos", "0"}};
        }),
    // RPS 123 of series A: Id 00000000000123A; provider and service in one municipality:
    // LocalPrestacao 2; a substituted RPS whose number and series pass 15 characters keeps
    // the first 15; an intermediary named as the schema names its group.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "ELEnviarLoteIdsDoRps";
          l.ajustarRps = [](nfse::TNFSe& n) {
            RpsCompleto(n);
            n.IdentificacaoRps.Numero = "123";
            n.IdentificacaoRps.Serie = "A";
            n.Prestador.Endereco.CodigoMunicipio = "3501905";
            n.RpsSubstituido.Numero = "1234567890123";
            n.RpsSubstituido.Serie = "XYZ";
            n.Intermediario.RazaoSocial = "INTERMEDIARIA LTDA";
            n.Intermediario.Identificacao.CpfCnpj = "44.555.666/0001-77";
            n.RegimeEspecialTributacao = nfse::retMicroempresarioEmpresaPP;
            n.OutrasInformacoes = "Pedido 55";
          };
          l.trechos = {"<Rps><Id>00000000000123A</Id><LocalPrestacao>2</LocalPrestacao>",
                       "<RegimeEspecialTributacao>6</RegimeEspecialTributacao>",
                       "<IdentificacaoIntermediario><RazaoSocial>INTERMEDIARIA LTDA</RazaoSocial><CpfCnpj>44555666000177"
                       "</CpfCnpj><IndicacaoCpfCnpj>2</IndicacaoCpfCnpj></IdentificacaoIntermediario><Servicos>",
                       "<RpsSubstituido><Id>1234567890123XY</Id></RpsSubstituido><Observacao>Pedido 55</Observacao>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "PROT1"}};
        }),
    // The opening: the company's CNPJ and its password escaped once.
    Com(Envio("autenticarContribuinte"),
        [](LinhaProvedor& l) {
          l.trechos = {"<identificacaoPrestador>11222333000181</identificacaoPrestador><senha>S&amp;nha&lt;1&gt;</senha>"};
          l.nome = "ELEnviarLoteAbreASessao";
          l.lido = {{"Sucesso", "S"}, {"SegredosSalvos", "0"}};
        }),
    // The closing: the identifier the opening gave.
    Com(Envio("finalizarSessao"),
        [](LinhaProvedor& l) {
          l.nome = "ELEnviarLoteFechaASessao";
          l.trechos = {"<hashIdentificador>7f3a91c0e2d4b8a6</hashIdentificador>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // Without a password no session is opened and nothing is sent.
    Com(Envio("EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ELEnviarLoteSemSenha";
          l.senha.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X120"}, {"Erro1", "Emitente.WSSenha não informada."}};
        }),
    // A session the service refuses: its message is the send's error, and the lot is not
    // sent under any other session's identifier.
    Com(Envio("autenticarContribuinte"),
        [](LinhaProvedor& l) {
          l.nome = "ELEnviarLoteSessaoRecusada";
          l.sequencia = {"autenticarContribuinte"};
          l.respostasPor["autenticarContribuinte"] = "EL/AbrirSessaoRecusada.xml";
          l.lido = {{"Sucesso", "N"}, {"Erro1", "Senha invalida para o contribuinte"}, {"Protocolo", ""}};
        }),
    // The closing's error reaches the caller after the lot went out.
    Com(Envio("EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ELEnviarLoteFechamentoRecusado";
          l.respostasPor["finalizarSessao"] = "EL/FecharSessaoRecusada.xml";
          l.lido = {{"Sucesso", "N"}, {"Erro1", "Sessao inexistente"}, {"Protocolo", "PROT1"}};
        }),
    // Each "mensagens" an error: the text of its own child, or its whole text.
    Com(Envio("EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ELEnviarLoteRecusado";
          l.resposta = "EL/EnviarLoteRecusado.xml";
          l.lido = {{"Sucesso", "N"}, {"Erro1", "Hash de sessao invalido"}, {"Protocolo", ""}};
        }),
    // An answer without "return" is not the send's answer.
    Com(Envio("EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ELEnviarLoteSemRetorno";
          l.resposta = "EL/EnviarLoteSemRetorno.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}};
        }),
    // The protocol escaped once; situation 4 and its text.
    Com(EL("ConsultarSituacao", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.protocolo = "P&1";
          l.trechos = {"<identificacaoPrestador>11222333000181</identificacaoPrestador><numeroProtocolo>P&amp;1"
                       "</numeroProtocolo>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroLote", "9"}, {"Situacao", "4"},
                    {"DescSituacao", "Lote Processado com Sucesso"}};
        }),
    // A situation outside the table keeps its code, with the first one's text.
    Com(EL("ConsultarSituacao", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ELConsultarSituacaoDesconhecida";
          l.resposta = "EL/ConsultarSituacaoDesconhecida.xml";
          l.lido = {{"Sucesso", "S"}, {"Situacao", "9"}, {"DescSituacao", "Lote Não Processado"}};
        }),
    // An answer in ISO-8859-1 read by the charset it declares.
    Com(EL("ConsultarSituacao", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ELConsultarSituacaoLatin1";
          l.resposta = "EL/ConsultarSituacaoLatin1.xml";
          l.lido = {{"Sucesso", "N"}, {"Erro1", "Protocolo não encontrado"}, {"Situacao", ""}};
        }),
    // An answer cut short, an HTML page and an empty body are errors.
    Com(EL("ConsultarSituacao", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ELConsultarSituacaoCortada";
          l.resposta = "EL/ConsultarSituacaoCortada.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    Com(EL("ConsultarSituacao", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ELConsultarSituacaoPaginaDeErro";
          l.resposta = "EL/PaginaDeErro.html";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}};
        }),
    Com(EL("ConsultarSituacao", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ELConsultarSituacaoVazia";
          l.resposta = "EL/Vazia.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X201"}};
        }),
    Com(EL("ConsultarSituacao", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ELConsultarSituacaoSemCorpo";
          l.resposta = "EL/SemCorpo.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    // Each returned note a summary.
    Com(EL("ConsultarLote", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<identificacaoPrestador>11222333000181</identificacaoPrestador><numeroProtocolo>PROT1"
                       "</numeroProtocolo>"};
          l.lido = {{"Sucesso", "S"}, {"Resumos", "7:A,8:A"}};
        }),
    Com(EL("ConsultarLote", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ELConsultarLoteVazio";
          l.resposta = "EL/ConsultarLoteVazio.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}};
        }),
    Com(EL("ConsultarNFSePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<identificacaoRps>7</identificacaoRps><identificacaoPrestador>11222333000181"
                       "</identificacaoPrestador>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "201"}, {"Situacao", "A"}, {"Data", "2024-03-05 10:05:00"}};
        }),
    Com(EL("ConsultarNFSePorNumero", "ConsultarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<identificacaoPrestador>11222333000181</identificacaoPrestador><numeroNfse>201</numeroNfse>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "201"}};
        }),
    Com(EL("Cancelar", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<identificacaoPrestador>11222333000181</identificacaoPrestador><numeroNfse>101</numeroNfse>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "101"}, {"Situacao", "C"},
                    {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(EL("Cancelar", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ELCancelarRecusado";
          l.resposta = "EL/CancelarRecusado.xml";
          l.lido = {{"Sucesso", "N"}, {"Erro1", "NFS-e ja cancelada"}};
        }),

    // 2.04: the header and the lot in CDATA inside nfse:RecepcionarLoteRpsRequest of
    // nfse:RecepcionarLoteRps; each RPS and the lot signed; the taker as TomadorServico.
    Com(EL204("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechosEnvelope = {"<nfse:RecepcionarLoteRps><nfse:RecepcionarLoteRpsRequest><nfseCabecMsg><![CDATA[<",
                               "</nfseCabecMsg><nfseDadosMsg><![CDATA[<"};
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<TomadorServico>", "<Aliquota>5.00</Aliquota>", "versao=\"2.04\""};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "EL-2204"}};
        }),
    // The answer escaped in outputXML decoded once: "&amp;amp;" reads "&".
    Com(EL204("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"},
                    {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(EL204("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
};

INSTANTIATE_TEST_SUITE_P(EL, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// EL's reader on the texts the component is given: a note built from an RPS and the
// service's numbers, a note without its Nfse element, an RPS. Each case names what it
// reads: "numero/rps/serie/situacao/itens/total do item 1/observacao".
struct LeituraEL {
  const char* caso;
  std::string xml;
  std::string lido;
};

std::string Lido(const nfse::TNFSe& n) {
  const auto& itens = n.Servico.ItemServico;
  const char* situacao = n.SituacaoNfse == nfse::snCancelado ? "cancelada" : n.SituacaoNfse == nfse::snSubstituido
                                                                                  ? "substituida"
                                                                                  : "normal";
  return n.Numero + "/" + n.IdentificacaoRps.Numero + "/" + n.IdentificacaoRps.Serie + "/" + situacao + "/" +
         std::to_string(itens.Count()) + "/" + (itens.Count() ? nfse::DecimalCurto(itens[0].ValorTotal) : "-") + "/" +
         n.OutrasInformacoes;
}

TEST(EL, ReadsTheNoteAndTheRpsAsTheLayoutWritesThem) {
  const std::string ns = "xmlns=\"http://www.el.com.br/nfse/xsd/el-nfse.xsd\"";
  const auto campos = [](const std::string& quantidade, const std::string& valor) {
    return "<CodigoServico116>14.01</CodigoServico116><CodigoServicoMunicipal>1401</CodigoServicoMunicipal><Quantidade>" +
           quantidade + "</Quantidade><Unidade>UN</Unidade><Descricao>Oleo</Descricao><Aliquota>0.05</Aliquota>"
           "<ValorServico>" + valor + "</ValorServico><ValorIssqn>0.02</ValorIssqn>";
  };
  const std::string servico = "<Servico>" + campos("3", "0.125") + "</Servico>";
  const LeituraEL casos[] = {
      // Three at 0,125 is 0,375: the even cent, 0,38. The fixed series of the note's
      // identification; the line-break text ";" made CR LF.
      {"nota", "<notasFiscais " + ns + "><Nfse><Id>ELNF201</Id><IdentificacaoNfse><Numero>201</Numero>"
               "<NumeroRps>7</NumeroRps><Serie>NFS-e</Serie><Tipo>1</Tipo></IdentificacaoNfse><Servicos>" + servico +
               "</Servicos><Observacao>a;b</Observacao><Status>1</Status></Nfse></notasFiscais>",
       "201/7/NFS-e/normal/1/0.38/a\r\nb"},
      // Without an Nfse element the note is read from its root, whose values replace those
      // of the returned item.
      {"sem Nfse", "<NfseRetorno><nfeRpsNotaFiscal><numero>301</numero><situacao>a</situacao></nfeRpsNotaFiscal>"
                   "<IdentificacaoNfse><Numero>302</Numero></IdentificacaoNfse><Status>2</Status></NfseRetorno>",
       "302///cancelada/0/-/"},
      // Two Servicos side by side, their fields inside, are two items; five at 0,025 is
      // 0,125, the even cent 0,12.
      {"rps", "<Rps " + ns + "><Id>0000000000007A1</Id><DataEmissao>2024-03-05T10:00:00</DataEmissao>"
              "<IdentificacaoRps><Numero>7</Numero><Serie>A1</Serie><Tipo>1</Tipo></IdentificacaoRps><Servicos>" +
              campos("5", "0.025") + "</Servicos><Servicos>" + campos("3", "0.125") + "</Servicos><Status>1</Status></Rps>",
       "/7/A1/normal/2/0.12/"},
  };
  fiscal_teste::Instalacao inst;
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini") << "[3501905]\nNome=Amparo\nUF=SP\nProvedor=EL\n";
  for (const auto& c : casos) {
    nfse::TRUDaNFSeX componente;
    Preparar(componente, inst.dir.path());
    componente.Configuracoes().Geral().setCodigoMunicipio(3501905);
    ASSERT_NE(componente.Provider(), nullptr);
    ASSERT_TRUE(componente.NotasFiscais().LoadFromString(c.xml, false)) << c.caso;
    ASSERT_EQ(componente.NotasFiscais().Count(), 1u) << c.caso;
    EXPECT_EQ(Lido(componente.NotasFiscais().Items(0).NFSe), c.lido) << c.caso;
  }
}

}  // namespace
}  // namespace nfse_teste
