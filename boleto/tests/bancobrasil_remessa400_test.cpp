// Banco do Brasil CNAB 400 remittances of many varied titles, compared byte for byte with
// files the writer produced and that were checked field by field (boleto/tests/data): a
// change in how the records are assembled cannot alter a byte of the file unnoticed.
// Each case mixes instructions and protest days, negativação, discounts with and without
// a date, fines in percent and fixed, interest, guarantors, free messages, accented and
// over-long names, every movement code, and the write-off and payment-limit dates.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "fixture_banco.h"
#include "platform/testing/caminhos.h"

namespace boleto {
namespace {

using rtl::Date;
using TO = TRUDaTipoOcorrencia;

std::string lerArquivo(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class BancoBrasilRemessa400 : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoDoBrasil);
    boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
    TRUDaCedente& c = boleto.Cedente();
    c.SetConta("10207");
    c.ContaDigito = "7";
    c.CodigoCedente = "";
  }

  // `n` titles whose fields cycle through the cases the writer treats apart.
  void titulosVariados(int n) {
    static const char* const kCarteiras[] = {"17", "17", "18", "11", "31", "12", "17", "51"};
    static const char* const kEspecies[] = {"DM", "NP", "NS", "RC", "LC", "DS", "ND", "XX", ""};
    static const TO kMovimentos[] = {TO::toRemessaBaixar,
                                     TO::toRemessaAlterarVencimento,
                                     TO::toRemessaProtestar,
                                     TO::toRemessaAlterarPrazoLimiteRecebimento,
                                     TO::toRemessaConcederDesconto,
                                     TO::toRemessaDispensarMulta,
                                     TO::toRemessaCancelarInstrucaoProtesto,
                                     TO::toRemessaAlterarNomeEnderecoSacado};
    static const char* const kNomes[] = {"José da Silva", "Conceição Açaí Comércio de Peças e Pneus Ltda",
                                         "oficina do joão", "Auto Center Irmãos Müller", "Ana"};
    for (int i = 0; i < n; ++i) {
      TRUDaTitulo& t = boleto.CriarTituloNaLista();
      t.SetCarteira(kCarteiras[i % 8]);
      t.SetNossoNumero(std::to_string(i * 37 + 1));
      const Date venc = Date{2025, 4, 1}.addDays(i % 30);
      t.SetVencimento(venc);
      t.SetValorDocumento(rtl::Decimal::fromRaw(100000 + static_cast<std::int64_t>(i) * 373100 + (i % 7) * 50));
      t.DataDocumento = Date{2025, 3, 10};
      t.NumeroDocumento = i % 6 == 5 ? "DOCUMENTO-LONGO-" + std::to_string(i) : "NF" + std::to_string(1000 + i);
      t.SeuNumero = i % 9 == 8 ? "" : "PARC-" + std::to_string(i + 1) + "/" + std::to_string(i % 4 + 1);
      t.EspecieDoc = kEspecies[i % 9];
      t.Aceite = i % 2 ? TRUDaAceiteTitulo::atSim : TRUDaAceiteTitulo::atNao;
      if (i % 5 == 4) t.OcorrenciaOriginal.Tipo = kMovimentos[(i / 5) % 8];

      switch (i % 10) {
        case 1: t.Instrucao1 = "88"; t.SetDiasDeProtesto(7); break;
        case 2:
          t.SetTipoDiasProtesto(TRUDaTipoDiasIntrucao::diUteis);
          t.SetDataProtesto(venc.addDays(6));
          break;
        case 3: t.SetDataProtesto(venc.addDays(10)); break;
        case 4: t.Instrucao1 = "10"; break;
        case 5: t.Instrucao1 = "06"; t.SetDataProtesto(venc.addDays(3)); break;
        case 6: t.Instrucao1 = "07"; t.Instrucao2 = "00"; break;
        case 7: t.Instrucao1 = "06"; t.Instrucao2 = "88"; t.SetDiasDeProtesto(12); break;
        case 8: t.Instrucao1 = "09"; t.Instrucao2 = "06"; t.SetDataProtesto(venc.addDays(15)); break;
        case 9: t.Instrucao2 = "06"; t.SetDataProtesto(venc.addDays(40)); break;
        default: break;
      }
      if (i % 11 == 3) t.SetDiasDeNegativacao(20 + i % 5);

      if (i % 4 == 1) {
        t.ValorDesconto = rtl::Decimal::fromRaw(15000 + i * 100);
        t.DataDesconto = venc.addDays(-5);
      } else if (i % 4 == 2) {
        t.ValorDesconto = rtl::Decimal::fromRaw(2500);  // no date: the bank's "until due"
      }
      if (i % 3 == 0) {
        t.PercentualMulta = rtl::Decimal::fromInt(2);
        t.DataMulta = venc.addDays(1);
      } else if (i % 6 == 4) {
        t.MultaValorFixo = true;
        t.PercentualMulta = rtl::Decimal::fromDouble(5.5);
        t.DataMulta = venc.addDays(2);
      }
      t.ValorMoraJuros = rtl::Decimal::fromRaw(3300 * (i % 3));
      if (i % 8 == 3) t.ValorIOF = rtl::Decimal::fromRaw(1234);
      if (i % 8 == 6) t.ValorAbatimento = rtl::Decimal::fromRaw(50000);

      TRUDaSacado& s = t.Sacado();
      if (i % 2) {
        s.Pessoa = TRUDaPessoa::pJuridica;
        s.CNPJCPF = "11.444.777/0001-61";
      } else {
        s.Pessoa = i % 7 == 6 ? TRUDaPessoa::pOutras : TRUDaPessoa::pFisica;
        s.CNPJCPF = "111.444.777-35";
      }
      s.NomeSacado = kNomes[i % 5];
      s.Logradouro = i % 3 == 2 ? "  Avenida Marechal Floriano Peixoto  " : "Rua das Flores";
      s.Numero = std::to_string(10 + i);
      s.Complemento = i % 4 == 3 ? "Sala 3" : "";
      s.Bairro = i % 2 ? "Água Verde" : "Centro Histórico de Curitiba";
      s.Cidade = i % 3 ? "São José dos Pinhais" : "Curitiba";
      s.UF = "PR";
      s.CEP = i % 5 == 0 ? "80010-000" : "8001000";

      TRUDaSacadoAvalista& av = s.SacadoAvalista();
      if (i % 5 == 2) {
        av.Pessoa = TRUDaPessoa::pFisica;
        av.NomeAvalista = "Maria Souza de Albuquerque Gonçalves";
        av.CNPJCPF = "52998224725";
      } else if (i % 5 == 3) {
        av.Pessoa = TRUDaPessoa::pJuridica;
        av.NomeAvalista = "Oficina Irmãos Lopes e Filhos Ltda";
        av.CNPJCPF = "11444777000161";
      }
      if (i % 7 == 4) t.Mensagem = {"não receber após o vencimento", "segunda linha"};
      if (i % 13 == 6) t.Mensagem = {"", " "};
      if (i % 10 == 5) t.DataBaixa = venc.addDays(30);
      if (i % 10 == 7) t.Adicionais().DataLimitePagto = venc.addDays(15);
    }
  }

  // The file written, compared with the expected one; a difference names the first line
  // and column that differ, and the file written is left beside the test for a look.
  void conferirArquivo(const std::string& nome) {
    std::ostringstream out;
    boleto.DirArqRemessa = "/tmp";
    boleto.NomeArqRemessa = "bb.rem";
    boleto.GerarRemessaStream(5, out);
    const std::string escrito = out.str();
    const std::string esperado = lerArquivo(std::filesystem::path(testing_support::CaminhoFonte("boleto/tests/data")) / nome);
    if (escrito == esperado) return;
    const std::filesystem::path gravado = std::filesystem::path(::testing::TempDir()) / nome;
    std::ofstream(gravado, std::ios::binary) << escrito;
    ASSERT_FALSE(esperado.empty()) << "sem o arquivo esperado " << nome << "; o escrito está em " << gravado;
    const TStringList a = SplitLines(escrito), e = SplitLines(esperado);
    for (std::size_t i = 0; i < std::min(a.size(), e.size()); ++i) {
      if (a[i] == e[i]) continue;
      std::size_t col = 0;
      while (col < a[i].size() && col < e[i].size() && a[i][col] == e[i][col]) ++col;
      FAIL() << nome << ": linha " << i + 1 << " difere a partir do byte " << col + 1 << "\nescrito:  " << a[i]
             << "\nesperado: " << e[i] << "\n(o escrito está em " << gravado << ")";
    }
    FAIL() << nome << ": " << a.size() << " linhas escritas, " << e.size() << " esperadas (ou as quebras diferem)";
  }
};

TEST_F(BancoBrasilRemessa400, ConvenioDe7Digitos) {
  boleto.Cedente().Convenio = "1234567";
  boleto.Cedente().Modalidade = "19";
  titulosVariados(60);
  conferirArquivo("bb400_convenio7.rem");
}

TEST_F(BancoBrasilRemessa400, ConvenioDe6DigitosEmitidoPeloBanco) {
  TRUDaCedente& c = boleto.Cedente();
  c.Convenio = "123456";
  c.CaracTitulo = TRUDaCaracTitulo::tcVinculada;
  c.ResponEmissao = TRUDaResponEmissao::tbBancoEmite;
  c.TipoInscricao = TRUDaPessoaCedente::pFisica;
  c.SetCNPJCPF("11144477735");
  titulosVariados(60);
  conferirArquivo("bb400_convenio6.rem");
}

TEST_F(BancoBrasilRemessa400, SemAcentosEDescontada) {
  boleto.Cedente().Convenio = "1234567";
  boleto.Cedente().CaracTitulo = TRUDaCaracTitulo::tcDescontada;
  boleto.RemoveAcentosArqRemessa = true;
  titulosVariados(30);
  conferirArquivo("bb400_sem_acentos.rem");
}

// A remittance larger than the blocks it is written in, refused at a title near its end:
// the file of the same name that was there stays as it was and nothing else is left in
// the folder; once the title is mended the file holds exactly what the stream gets.
TEST_F(BancoBrasilRemessa400, RecusadaDepoisDosPrimeirosBlocosNaoTocaNoArquivo) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / ("bb400_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "bb.rem", std::ios::binary) << "anterior";
  boleto.Cedente().Convenio = "1234567";
  titulosVariados(3000);  // about 2.4 MB
  TRUDaTitulo& ruim = boleto.ListadeBoletos()[2990];
  ruim.Instrucao1 = "07";
  ruim.Instrucao2 = "07";
  boleto.DirArqRemessa = dir.string();
  boleto.NomeArqRemessa = "bb.rem";
  EXPECT_THROW(boleto.GerarRemessa(5), ERUDaBoletoException);
  EXPECT_EQ(lerArquivo(dir / "bb.rem"), "anterior");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  ruim.Instrucao2.clear();
  const std::string nome = boleto.GerarRemessa(5);
  EXPECT_EQ(fs::path(nome), dir / "bb.rem");
  std::ostringstream out;
  boleto.GerarRemessaStream(5, out);
  const std::string escrito = lerArquivo(dir / "bb.rem");
  EXPECT_EQ(escrito.size(), out.str().size());
  EXPECT_TRUE(escrito == out.str());
  // The header, the details, a fine record for each of the 2400 titles to register, the trailer.
  EXPECT_EQ(SplitLines(escrito).size(), 1u + 3000u + 2400u + 1u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

// A file that cannot be written fails the remittance, naming the file, and leaves nothing.
TEST_F(BancoBrasilRemessa400, ArquivoQueNaoSeGravaFalhaSemDeixarNada) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / ("bb400_falha_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  boleto.Cedente().Convenio = "1234567";
  titulosVariados(3);
  boleto.DirArqRemessa = dir.string();
  boleto.NomeArqRemessa = "falta/bb.rem";  // a folder that does not exist
  try {
    boleto.GerarRemessa(5);
    FAIL() << "remessa gravada";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_EQ(std::string(e.what()), "Falha ao gravar o arquivo de remessa:\r\n" + (dir / "falta/bb.rem").string());
  }
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

// A field of the wrong width refuses the record naming the title and the field.
TEST_F(BancoBrasilRemessa400, CampoDeLarguraErradaNomeiaTituloECampo) {
  boleto.Cedente().Convenio = "1234567";
  TRUDaTitulo& t = titulo("-17", "12");
  t.NumeroDocumento = "NF-77";
  try {
    std::ostringstream out;
    boleto.GerarRemessaStream(5, out);
    FAIL() << "remessa gerada";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(),
                 "Título nosso número 0000000012 documento NF-77: registro detalhe tipo 7 não gerado: campo carteira "
                 "(posição 107) com 3 caracteres; o layout exige 2");
  }
}

}  // namespace
}  // namespace boleto
