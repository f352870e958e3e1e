#include "boleto/banks/RUDaBancoUnicredSC.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
}  // namespace

TRUDaBancoUnicredSC::TRUDaBancoUnicredSC(TRUDaBanco& owner) : TRUDaBancoUnicredRS(owner) {
  Numero = 237;
  Digito = 2;
  Nome = "BRADESCO";
  TamanhoMaximoNossoNum = 11;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 3;
  CodParametroMovimento = "MX";
  ModuloMultiplicadorFinal = 7;
}

std::string TRUDaBancoUnicredSC::DefineCampoLivreCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  return PadLeft(Digits(c.Agencia()), static_cast<std::size_t>(TamanhoAgencia), '0') +
         PadLeft(Copy(t.Carteira(), 2, 2), 2, '0') + PadLeft(t.NossoNumero(), 11, '0') +
         PadLeft(Right(c.Conta(), 7), 7, '0') + "0";
}

std::string TRUDaBancoUnicredSC::DefineEspecieDoc(const TRUDaTitulo& t) {
  static const char* const kEspecies[][2] = {{"DM", "01"},  {"NP", "02"}, {"NS", "03"}, {"CS", "04"}, {"REC", "05"},
                                              {"LC", "10"},  {"ND", "11"}, {"DS", "12"}, {"OU", "99"}};
  const std::string e = Trim(t.EspecieDoc);
  for (const auto& k : kEspecies)
    if (e == k[0]) return k[1];
  return t.EspecieDoc;
}

void TRUDaBancoUnicredSC::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string nossoNumero, digito;
  NossoNumeroEDigitoRemessa(nossoNumero, digito, t);
  const bool multa = t.PercentualMulta.isPositive();
  const bool comDesconto = !t.DataDesconto.isNull() && t.DataDesconto >= rtl::Date{2000, 1, 1};
  const std::string mensagem = !t.Mensagem.empty() ? t.Mensagem[0] : std::string();
  if (Len(c.ContaDigito) != 1) throw ERUDaBoletoException("Dígito da conta deve ter um caractere: \"" + c.ContaDigito + "\"");
  const std::string especie = DefineEspecieDoc(t);
  if (Len(especie) != 2)
    throw ERUDaBoletoException("Espécie de documento \"" + t.EspecieDoc + "\" não cabe no registro CNAB 400");

  TRegistroCNAB r("detalhe tipo 1", &t);
  r(1, 1, "1", "Identificação")(2, 19, Replicate(' ', 19), "Brancos")(21, 1, "0", "Zero")(22, 3, "009", "Carteira")
   (25, 1, "0", "Zero")(26, 4, IntZero(StrToIntDef(Digits(c.Agencia()), 0), 4), "Agência")
   (30, 7, IntZero(StrToIntDef(Digits(c.Conta()), 0), 7), "Conta")(37, 1, c.ContaDigito, "Dígito da conta")
   (38, 25, PadRight(t.SeuNumero, 25), "Seu número")(63, 3, "000", "Zeros")(66, 1, multa ? "2" : "0", "Multa")
   (67, 4, multa ? IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 4) : std::string("0000"), "Percentual de multa")
   (71, 11, PadLeft(nossoNumero, 11, '0'), "Nosso número")(82, 1, PadLeft(digito, 1, '0'), "Dígito do nosso número")
   (83, 10, cents(std::as_const(t).Adicionais().ValorDescontoAntDia, 10), "Desconto por dia")(93, 1, "2", "Emissão")(94, 1, " ", "Branco")
   (95, 10, Replicate(' ', 10), "Brancos")(105, 1, " ", "Branco")(106, 1, "2", "Aviso")(107, 2, "  ", "Brancos")
   (109, 2, TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo), "Ocorrência")
   (111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, "000", "Banco cobrador")(143, 5, "00000", "Agência cobradora")(148, 2, especie, "Espécie")
   (150, 1, "N", "Aceite")(151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Emissão")
   (157, 4, InstrucoesProtestoBaixa(t), "Instruções")(161, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (174, 6, comDesconto ? FormatDate(t.DataDesconto, "ddmmyy") : std::string("000000"), "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, cents(t.ValorIOF, 13), "IOF")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")(219, 2, CodigoTipoPessoaSacado(t), "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")(275, 40, PadRight(s.Logradouro + " " + s.Numero, 40), "Endereço")
   (315, 12, PadRight(mensagem, 12), "Mensagem")(327, 8, PadRight(s.CEP, 8), "CEP")(335, 20, PadRight(s.Bairro, 20), "Bairro")
   (355, 38, PadRight(s.Cidade, 38), "Cidade")(393, 2, PadRight(s.UF, 2), "UF")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
  const std::string instrucoes = MontaInstrucoesCNAB400(t, static_cast<int>(remessa.size()));
  if (!instrucoes.empty()) remessa.push_back(MaiusculasAcentuadasDoRegistro(instrucoes));
}

}  // namespace boleto
