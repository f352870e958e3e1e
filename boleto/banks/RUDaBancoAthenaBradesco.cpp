#include "boleto/banks/RUDaBancoAthenaBradesco.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"

namespace boleto {

void TRUDaBancoAthenaBradesco::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 20, PadLeft(c.CodigoCedente, 20, '0'), "Código da empresa")(47, 30, PadRight(c.Nome, 30), "Nome")
   (77, 3, "000", "Banco")(80, 15, PadRight("ATHENABANCO", 15), "Nome do banco")
   // The day the file is written, whatever date the component holds for it.
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data de gravação")(101, 7, Replicate(' ', 7), "Brancos")
   (108, 3, PadLeft(CodParametroMovimento, 3), "Parâmetro de movimento")
   (111, 7, IntZero(numeroRemessa, 7), "Número da remessa")(118, 277, Replicate(' ', 277), "Brancos")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

void TRUDaBancoAthenaBradesco::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  // Bradesco's detail refuses an NF-e key that is not 44 characters long, so the key
  // written here always is one.
  const std::string bradesco = Copy(MontarRegistroTransacao400(t, remessa), 1, 400);
  const std::string chave = t.ListaDadosNFe().Empty() ? Replicate('0', 44) : t.ListaDadosNFe()[0].ChaveNFe;
  TRegistroCNAB r("detalhe tipo 1", &t);
  r(1, 20, Copy(bradesco, 1, 20), "Identificação e débito automático")(21, 17, Replicate('0', 17), "Zeros")
   (38, 363, Copy(bradesco, 38, 363), "Detalhe Bradesco")(401, 44, chave, "Chave da NF-e");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(444)));
}

}  // namespace boleto
