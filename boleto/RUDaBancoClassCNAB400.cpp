// Generic CNAB 400 header, trailer, message record and return reader of the bank layouts.
#include "boleto/RUDaBancoClass.h"
#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaMotivosBradesco400.h"
#include "boleto/RUDaOcorrenciasRetorno.h"

namespace boleto {

void TRUDaBancoClass::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  TRUDaBoleto& b = RUDaBoleto();
  // A file date set on the component wins over the remittance clock; LerHeaderRetorno400 writes
  // the same DataArquivo from a return's header.
  rtl::Date data = b.DataArquivo.isNull() ? DataHoraRemessa().date : b.DataArquivo;
  std::string r = "01REMESSA01" + PadRight("COBRANCA", 15) + PadLeft(Cedente().CodigoCedente, 20, '0') +
                  PadRight(Cedente().Nome, 30) + IntZero(Numero, 3) + PadRight(Nome, 15) + FormatDate(data, "ddmmyy") +
                  Replicate(' ', 7) + PadLeft(CodParametroMovimento, 3, ' ') + IntZero(numeroRemessa, 7) +
                  Replicate(' ', 277) + "000001";
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r));
}

void TRUDaBancoClass::GerarRegistroTransacao400(TRUDaTitulo&, TStringList&) {}

void TRUDaBancoClass::GerarRegistroTrailler400(TStringList& remessa) {
  // The sequence number counts list items, not records, so it holds while each item is one record:
  // a header and two titles make 3 items, and the trailer is 000004.
  std::string r = "9" + Replicate(' ', 393) + IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6);
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r));
}

std::string TRUDaBancoClass::MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) {
  // Entry 0 never goes into this record, so a message of one line makes none. Entries 1 to 4 do,
  // blank when missing, and later ones are left out.
  if (t.Mensagem.size() <= 1) return {};
  auto linha = [&](std::size_t i) {
    return PadRight(i < t.Mensagem.size() ? RemoveAccents(t.Mensagem[i]) : std::string(), 80);
  };
  std::string nossoNumero, digito;
  NossoNumeroEDigitoRemessa(nossoNumero, digito, t);
  const TRUDaCedente& c = Cedente();
  // ContaDigito, nossoNumero and digito are not padded here: the first must be one character and
  // the other two twelve together for the record to reach 400. With nRegistro 2 the record is
  // numbered 000003.
  return "2" + linha(1) + linha(2) + linha(3) + linha(4) + Replicate('0', 6) + Replicate('0', 13) +
         Replicate('0', 6) + Replicate('0', 13) + Replicate(' ', 7) +
         IntZero(StrToIntDef(Trim(t.Carteira()), 0), 3) + IntZero(StrToIntDef(Digits(c.Agencia()), 0), 5) +
         IntZero(StrToIntDef(Digits(c.Conta()), 0), 7) + c.ContaDigito + nossoNumero + digito +
         IntZero(nRegistro + 1, 6);
}

void TRUDaBancoClass::LerRetorno400(const TArquivoRetorno& retorno) {
  if (retorno.empty()) return;
  LerHeaderRetorno400(retorno);
  TRUDaBoleto& b = RUDaBoleto();
  // The header checks come first, so a refused file leaves the previous titles in the list.
  b.ListadeBoletos().Clear();
  TOcorrenciasRetorno ocorrencias(*this);
  TRUDaTitulo* titulo = nullptr;
  for (std::size_t i = 1; i + 1 < retorno.size(); ++i) {
    try {
      const std::string_view l = retorno[i];
      // An empty line has no first character to look at; it counts as type ' ' and, with the
      // default hooks, is passed over.
      const char tipo = l.empty() ? ' ' : l[0];
      if (!EhDetalheRetorno400(tipo)) {
        // titulo still points to the last detail's title, which lets a layout add this record's
        // data to it.
        LerOutroRegistroRetorno400(tipo, titulo, l);
        continue;
      }
      titulo = &b.CriarTituloNaLista();
      LerDetalheRetorno400(l, *titulo, ocorrencias);
    } catch (const ERUDaBoletoException& e) {
      throw ERUDaBoletoException(ErroNaLinha(e.what(), i));
    }
  }
}

bool TRUDaBancoClass::EhDetalheRetorno400(char tipo) const { return tipo == '1'; }

void TRUDaBancoClass::LerOutroRegistroRetorno400(char, TRUDaTitulo*, std::string_view) {}

void TRUDaBancoClass::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();

  const std::string codCedente = Trim(Col(h, 27, 20));
  const std::string nomeCedente = Trim(Col(h, 47, 30));
  // Zeros, blanks or unreadable text leave the earlier DataArquivo as it was.
  if (ColInteiro(h, 95, 6, 0) > 0) b.DataArquivo = ColDDMMYY(h, 95);
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 109, 5), 0));
  if (ColInteiro(h, 380, 6, 0) > 0) b.DataCreditoLanc = ColDDMMYY(h, 380);

  // Agency, account and document are taken from the line after the header, which itself supplies
  // only the assignor's code and name. With no second line, d is empty and Col gives blanks.
  const std::string_view d = retorno.size() > 1 ? retorno[1] : std::string_view();
  const std::string tipoInscricao = Col(d, 2, 2);
  // Both forms end at column 17: type 11 has 11 digits from column 7, the other 14 from column 4.
  const std::string cnpj = tipoInscricao == "11" ? Col(d, 7, 11) : Col(d, 4, 14);
  const int tamConta = TamanhoContaArquivo();
  const std::string agencia = Trim(Col(d, 26, static_cast<std::size_t>(std::max(TamanhoAgencia, 0))));
  const std::string conta = Trim(Col(d, 30, static_cast<std::size_t>(std::max(tamConta, 0))));
  // The digit directly follows the account: a TamanhoContaArquivo of 7 puts it in column 37.
  const std::string digitoConta = Col(d, 30 + static_cast<std::size_t>(std::max(tamConta, 0)), 1);

  ValidarDadosRetorno(agencia, conta);
  // The file's code is compared with the configured one zero-padded to 20, so "123" matches only
  // when the file has 17 zeros before it.
  if (!b.LeCedenteRetorno && codCedente != PadLeft(c.CodigoCedente, 20, '0'))
    throw ERUDaBoletoException("Código da Empresa do arquivo inválido");
  if (b.LeCedenteRetorno) {
    // The assignor's registration type is the file's only when the file may replace
    // the assignor's data; a checked return leaves it as configured.
    c.TipoInscricao = tipoInscricao == "11" ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    try {
      c.SetCNPJCPF(cnpj);
    } catch (const ERUDaBoletoException&) {
      // a document the assignor refuses is ignored
    }
    c.CodigoCedente = codCedente;
    c.Nome = nomeCedente;
    c.SetAgencia(agencia);
    c.AgenciaDigito = "0";
    c.SetConta(conta);
    c.ContaDigito = Trim(digitoConta);
  }
}

void TRUDaBancoClass::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) {
  t.SeuNumero = Col(l, 38, 25);
  t.SetCarteira(Col(l, static_cast<std::size_t>(PosicaoCarteiraArquivo()), 3));
  t.SetNossoNumero(DefineNossoNumeroRetorno(l));
  // A blank occurrence reads as "00".
  const int ocorrencia = static_cast<int>(ColInteiro(l, 109, 2, 0));
  // Set before the motives are read, because their texts are looked up by this type.
  t.OcorrenciaOriginal.Tipo = ocorrencias.Tipo(ocorrencia);
  if (ColInteiro(l, 111, 6, 0) > 0) t.DataOcorrencia = ColDDMMYY(l, 111);
  t.NumeroDocumento = Col(l, 117, 10);
  if (ColInteiro(l, 147, 6, 0) > 0) t.SetVencimento(ColDDMMYY(l, 147));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.Liquidacao.Banco = static_cast<int>(ColInteiro(l, 166, 3, -1));
  t.Liquidacao.Agencia = Col(l, 169, 4);
  t.Liquidacao.Origem.clear();
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorPago = t.ValorRecebido;
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  if (ColInteiro(l, 296, 6, 0) > 0) t.DataCredito = ColDDMMYY(l, 296);

  // A blank motive reads as "00"; one that is not a number counts as given (not zero).
  std::string copia;  // a column of a line that is not ASCII
  // The three callbacks take a column, tell whether a motive is zero, and find a motive's text. On
  // a line that is not ASCII the column's text sits in copia and the next ColVista call replaces
  // it, so a view must not be kept across calls.
  LerMotivosBradesco400(
      ocorrencia, t, [&](std::size_t pos, std::size_t n) { return ColVista(l, pos, n, copia); },
      [&](std::size_t pos, std::string_view, bool branco) { return branco || ColInteiro(l, pos, 2, -1) == 0; },
      [&](std::string_view m) -> const std::string& { return ocorrencias.Motivo(t.OcorrenciaOriginal.Tipo, m); });
}

}  // namespace boleto
