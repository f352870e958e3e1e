#pragma once
// A sale database with what an installation that issues service invoices has: the company
// of the test certificate in Oriximiná (served by the loopback ABRASF v2 municipality),
// its A1 certificate stored with a sealed password, the NFS-e settings row, the
// municipality's schemas in the installation's schema folder, and a sale with services.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sales/tests/BaseDocumento.h"
// Qt's `emit` keyword macro would swallow the service-invoice model's field of that name.
#ifdef emit
#undef emit
#endif
#include "lib/text_helpers.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioTeste.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"
#include "sales/fiscal/NFSeEmissao.h"
#include "platform/testing/caminhos.h"

class BaseNFSe : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    pasta_ = inst_.dir.path() / "vorlen";
    // The installation's schema folder holds the municipality's layout.
    std::filesystem::create_directories(pasta_ / "NFS-e" / "SchemasX" / "ISSNet");
    std::filesystem::create_directory_symlink(testing_support::CaminhoFonte("nfse/schemas/abrasf/v2.04"),
                                              pasta_ / "NFS-e" / "SchemasX" / "ISSNet" / "2.04");
    c().execute("DELETE FROM tempresa");
    c().execute(
        "INSERT INTO tempresa (Controle, CNPJ, IE, IM, EmpresaRazaoSocial, Empresa, Telefone, Cep, Rua, Numero, "
        "Bairro, CodigoMunicipio, Cidade, Estado, Email) VALUES (1, :pCnpj, '', '12345', 'AUTO PECAS TESTE LTDA', "
        "'AUTO PECAS', '9135441234', '68270000', 'RUA A', '1', 'CENTRO', '1505304', 'ORIXIMINA', 'PA', "
        "'loja@teste.com.br')",
        {{"pCnpj", nfse_teste::Certs().cnpj}});
    std::ifstream f(nfse_teste::Certs().pfx, std::ios::binary);
    std::stringstream pfx;
    pfx << f.rdbuf();
    c().execute("INSERT INTO tcertificadodigital (Modelo, Nome, Arquivo, Senha) VALUES ('A1', 'certificado.pfx', :pA, :pS)",
                {{"pA", pfx.str()}, {"pS", secrets::seal(nfse_teste::Certs().senha)}});
    c().execute(
        "INSERT INTO tnfse (Controle, Descricao, CNAE, Codigo, Aliquota, Pasta, NumLote, NumRPS, Serie, Envio, "
        "ConsultaLoteAposEnvio, ConsultaCancelamento, IssRetido, IssCalculo, ConsultaLoteAposEnvioTempo, IssInfMestre, "
        "IssInfDetalhe, ObrigCertDig, ConsultaEnvio, Ambiente, Componente, SN, SSLType) VALUES (1, 'NFS-e', '4520001', "
        "'1401', 2, 'ISSNET', '41', '41', 'A1', 'Gerar', 'NAO', 'Protocolo', 'stNormal', 'Arredonda', 0, 'Calculado', "
        "'Calculado', 'SIM', 'NAO', 'HOMOLOGACAO', 'RUDaNFSeX', 'NAO', 'LT_TLSv1_2')");
    // The municipality's layout asks for the RPS number, its series and the competence.
    setConfig("NFSeInformarNumeroSerieRPSEmissao", "SIM");
    setConfig("NFSeInformarDataCompetenciaEmissao", "SIM");
    setConfig("NFSeArmazenarNumeroRPSCancelamento", "NAO");
    servico_ = produto("TROCA DE OLEO", "0", "100.00", "0", "09 - SERVICOS");
    peca_ = produto("FILTRO DE OLEO", "10.00", "40.00", "50");
    cliente_ = cliente("JOAO DA SILVA", "68270000");
    c().execute(
        "UPDATE tcli SET CpfCnpj = '12345678909', Endereco = 'RUA B', Numero = '10', Bairro = 'CENTRO', Cidade = "
        "'ORIXIMINA', Estado = 'PA', CodigoMunicipio = '1505304' WHERE Controle = :pK",
        {{"pK", cliente_}});
    prepara(nfse_);
  }

  // A sale "NC" of the customer: one part and the services of the given totals.
  std::string venda(std::initializer_list<const char*> servicos, const std::string& obs = "") {
    const std::string numero = lib::CompletaZeros6(std::to_string(++vendas_ + 200));
    int item = 0;
    auto linha = [&](std::int64_t produto, const char* total, const char* tis) {
      c().execute(
          "INSERT INTO titemvenda (Documento, Numero, NumMaterial, Produto, Quantidade, Custo, Total, VlrDesconto, "
          "NumItem, TIS) SELECT 'NC', :pN, Controle, Produto, 1, :pT, :pT, 0, :pI, :pTis FROM tproduto WHERE Controle = :pP",
          {{"pN", numero}, {"pT", std::string(total)}, {"pI", ++item}, {"pTis", std::string(tis)}, {"pP", produto}});
    };
    linha(peca_, "40.00", "00");
    for (const char* s : servicos) linha(servico_, s, "09");
    c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Vendedor, Data, Total, Obs) VALUES ('NC', :pN, :pC, 1, "
                "'2026-03-02', 0, :pO)",
                {{"pN", numero}, {"pC", cliente_}, {"pO", obs}});
    return numero;
  }

  // The component as the sale screen gets it: the loopback municipality's authority trusted.
  void prepara(nfse::TRUDaNFSeX& n) {
    n.SSL().ArquivoCAs = nfse_teste::Certs().ca;
    n.Aguardar = [](unsigned) {};
  }

  vendas::fiscal::PedidoNFSe pedido(const std::string& numero) {
    vendas::fiscal::PedidoNFSe p;
    p.documento = "NC";
    p.numero = numero;
    p.opcoes.instalacao = pasta_;
    p.imprime = [this](nfse::TRUDaNFSeX& n) {
      ++impressoes_;
      impressas_.push_back(n.NotasFiscais().Count() ? n.NotasFiscais().Items(0).NFSe.Numero : std::string());
    };
    p.mostraVenda = [this](const std::string&, const std::string& n) { mostradas_.push_back(n); };
    return p;
  }

  vendas::fiscal::Resultado emite(const std::string& numero) {
    s_.queueAnswer(ui::Answer::Yes);  // the confirmation; the e-mail question keeps its default No
    return vendas::fiscal::EmiteNFSeVenda(c(), nfse_, pedido(numero));
  }
  std::string daVenda(const char* coluna, const std::string& numero) {
    return campo(std::string("SELECT ") + coluna + " FROM tvenda WHERE Numero = :pN", {{"pN", numero}});
  }

  nfse_teste::MunicipioV2 municipio_;
  nfse_teste::Instalacao inst_{municipio_.Url()};
  nfse::TRUDaNFSeX nfse_;
  std::filesystem::path pasta_;
  std::int64_t servico_ = 0, peca_ = 0, cliente_ = 0;
  int vendas_ = 0, impressoes_ = 0;
  std::vector<std::string> impressas_, mostradas_;
};
