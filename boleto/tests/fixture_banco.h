#pragma once
// A slip component set to one bank layout, with an assignor, titles of a payer, a
// remittance written at a fixed clock and a return read from lines.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

#include "boleto/RUDaBoleto.h"
#include "referencia.h"
#include "registro.h"

namespace boleto::testing {

class FixtureBanco : public ::testing::Test {
 protected:
  // 14 March 2025, 09:08:07: the clock remittance headers are written at, unless a
  // layout's tests pass another.
  static rtl::DateTime Agora() { return rtl::DateTime{{2025, 3, 14}, {9, 8, 7}}; }
  // 14 March 2025, 09:30:15: the clock of the layouts whose headers were checked at it.
  static rtl::DateTime AgoraManha() { return rtl::DateTime{{2025, 3, 14}, {9, 30, 15}}; }

  void Configurar(TRUDaTipoCobranca tipo, rtl::DateTime agora = Agora()) {
    boleto.Banco().SetTipoCobranca(tipo);
    boleto.Relogio = [agora] { return agora; };
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Peças Silva Ltda";
    c.TipoInscricao = TRUDaPessoaCedente::pJuridica;
    c.SetCNPJCPF("11222333000181");
    c.SetAgencia("3064");
    c.AgenciaDigito = "3";
    c.SetConta("1234567");
    c.ContaDigito = "8";
    c.CodigoCedente = "4271234";
  }
  TRUDaBancoClass& banco() { return boleto.Banco().BancoClass(); }

  TRUDaTitulo& titulo(const std::string& carteira, const std::string& nn, double valor = 100.0,
                      rtl::Date vencimento = rtl::Date{2025, 3, 10}) {
    TRUDaTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira(carteira);
    t.SetNossoNumero(nn);
    t.SetVencimento(vencimento);
    t.SetValorDocumento(rtl::Decimal::fromDouble(valor));
    t.DataDocumento = rtl::Date{2025, 2, 20};
    t.NumeroDocumento = "NF-1001";
    t.SeuNumero = "PARC-01";
    t.Sacado().Pessoa = TRUDaPessoa::pFisica;
    t.Sacado().NomeSacado = "José da Silva";
    t.Sacado().CNPJCPF = "111.444.777-35";
    t.Sacado().Logradouro = "Rua das Flores";
    t.Sacado().Numero = "12";
    t.Sacado().Bairro = "Centro";
    t.Sacado().Cidade = "Curitiba";
    t.Sacado().UF = "PR";
    t.Sacado().CEP = "01310-100";
    return t;
  }

  // The payer at Rua A, 5, with no district, city or state, as some layouts' cases write it.
  static void pagadorRuaA(TRUDaTitulo& t, const std::string& cep) {
    t.Sacado().NomeSacado = "Jose da Silva";
    t.Sacado().Logradouro = "Rua A";
    t.Sacado().Numero = "5";
    t.Sacado().CEP = cep;
    t.Sacado().Bairro.clear();
    t.Sacado().Cidade.clear();
    t.Sacado().UF.clear();
  }
  // A workshop as the payer, at that address.
  static void pagadorOficina(TRUDaTitulo& t, const std::string& cep) {
    pagadorRuaA(t, cep);
    t.Sacado().Pessoa = TRUDaPessoa::pJuridica;
    t.Sacado().NomeSacado = "Oficina Central";
    t.Sacado().CNPJCPF = "11.444.777/0001-61";
  }

  TStringList remessa(TRUDaLayoutRemessa layout, int numero = 7) {
    boleto.LayoutRemessa = layout;
    std::ostringstream out;
    boleto.DirArqRemessa = "/tmp";
    boleto.NomeArqRemessa = "teste.rem";
    boleto.GerarRemessaStream(numero, out);
    return SplitLines(AnsiToUtf8(out.str()));
  }

  // Reads `linhas` as a return file ending each line with `fim` (CRLF unless a case names
  // another), with the trailing blanks of each line dropped, as some bank systems send them.
  void lerRetorno(const TStringList& linhas, bool cortarBrancos = true, const std::string& fim = "\r\n") {
    std::string texto;
    for (const auto& l : linhas) texto += (cortarBrancos ? TrimRight(l) : l) + fim;
    std::istringstream in(texto);
    boleto.LerRetorno(in);
  }

  // Every collection type with a bank layout (all but cobNenhum).
  static std::vector<TRUDaTipoCobranca> tiposDeCobranca() {
    std::vector<TRUDaTipoCobranca> tipos;
    for (int v = 1; !EnumName(static_cast<TRUDaTipoCobranca>(v)).empty(); ++v)
      tipos.push_back(static_cast<TRUDaTipoCobranca>(v));
    return tipos;
  }

  // The headers and trailers the layout writes for a remittance without titles, turned
  // into those of a return: "02RETORNO" and the trailer a bank sends ("9", "2", "01", the
  // bank's number and its counts and totals, here zeros) in 400; the file's code 2 at 143
  // and the batch's operation "T" at 9 in 240. Empty when the layout writes no such
  // remittance.
  TStringList retornoSemMovimento(TRUDaLayoutRemessa layout) {
    boleto.LayoutRemessa = layout;
    boleto.DirArqRemessa = "/tmp";
    boleto.NomeArqRemessa = "vazia.rem";
    std::string nome;
    TStringList linhas;
    try {
      for (const auto& item : banco().GerarRegistrosRemessa(1, nome))
        for (const auto& l : SplitLines(item)) linhas.push_back(l);
    } catch (const ERUDaBoletoException&) {
      return {};
    }
    for (std::size_t i = 0; i < linhas.size(); ++i) {
      std::string& l = linhas[i];
      if (layout == TRUDaLayoutRemessa::c400) {
        if (i == 0) l.replace(0, 9, "02RETORNO");
        if (i > 0 && i + 1 == linhas.size())
          l = "9" "2" "01" + Copy(linhas[0], 77, 3) + std::string(10, ' ') + std::string(377, '0') +
              IntZero(static_cast<std::int64_t>(i) + 1, 6);
      } else if (i == 0) {
        l[142] = '2';
      } else if (l[7] == '1') {
        l[8] = 'T';
      }
    }
    return linhas;
  }

  // Barcode expected for a bank number and free field, by the independent reference.
  static std::string codigoBarras(const std::string& banco, const TRUDaTitulo& t, const std::string& livre) {
    const rtl::Date v = t.Vencimento();
    const std::string corpo =
        banco + "9" +
        (v.isNull() ? std::string("0000")
                    : referencia::fator(v.year, static_cast<unsigned>(v.month), static_cast<unsigned>(v.day))) +
        IntZero(t.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + livre;
    return corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4);
  }

  struct Campo {
    std::size_t pos, len;
    std::string valor;
  };
  static void conferir(const std::string& registro, std::initializer_list<Campo> campos, const char* nome) {
    for (const auto& c : campos) EXPECT_EQ(col(registro, c.pos, c.len), c.valor) << nome << ", posição " << c.pos;
  }

  TRUDaBoleto boleto;
};

}  // namespace boleto::testing
